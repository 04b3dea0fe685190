/*
 * Applies the shared row spacing to this object's own children.
 */
#include "authoring/reposition.h"

#include "authoring/row_spacing.h"
#include "engine/core/game_object.h"

namespace authoring {

void Reposition::RepositionChildren() { SpaceChildren(transform(), count, gap); }

}  // namespace authoring
