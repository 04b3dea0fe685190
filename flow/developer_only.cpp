/*
 * Without the dev option, Awake deactivates the whole object, not just this component.
 */
#include "flow/developer_only.h"

#include "engine/core/game_object.h"
#include "options/game_options.h"

namespace flow {

void DeveloperOnly::Awake() {
  if (!options::Options().dev) gameObject().SetActive(false);
}

}  // namespace flow
