/*
 * Enabled labels join their world's UISystem list, which PaintWorldTexts walks; disabling removes
 * them.
 */
#include "engine/ui/world_text.h"

#include "engine/ui/ui_system.h"

namespace engine {

void WorldText::OnEnable() { world().GetSystem<UISystem>().Register(*this); }
void WorldText::OnDisable() { world().GetSystem<UISystem>().Unregister(*this); }

}  // namespace engine
