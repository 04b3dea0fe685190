/*
 * When a panel is enabled, it searches the world for other ExclusivePanel components and
 * deactivates those objects whose own active flag is set.
 */
#include "engine/ui/exclusive_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

void ExclusivePanel::OnEnable() {
  for (ExclusivePanel* other : world().FindObjectsOfType<ExclusivePanel>())
    if (other != this && other->gameObject().activeSelf()) other->gameObject().SetActive(false);
}

}  // namespace engine
