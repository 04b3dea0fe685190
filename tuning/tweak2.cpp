/*
 * Keeps one surviving Tweak2 and closes the first panel whenever this one is toggled.
 */
#include "tuning/tweak2.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "tuning/tweak.h"

namespace tuning {

engine::Handle<Tweak2> Tweak2::Instance;

void Tweak2::Awake() {
  // A duplicate returns before it touches Instance or its controls.
  if (Instance) {
    world().Destroy(&gameObject());
    return;
  }
  if (tweakPanel) tweakPanel->SetActive(false);
  HideUnusedSlots();
  Instance = this;
  world().DontDestroyOnLoad(&gameObject());
  ReportMissingControls();
}

void Tweak2::ToggleVisibility() {
  if (Tweak* first = world().FindObjectOfType<Tweak>()) {
    for (engine::Transform* child : first->transform().children()) {
      engine::GameObject& panel = child->gameObject();
      // Only the first direct child with this name is considered, and it is closed even when this
      // panel is being hidden.
      if (panel.name() != Tweak::kPanelName) continue;
      if (panel.activeSelf()) panel.SetActive(false);
      break;
    }
  }
  TuningPanel::ToggleVisibility();
}

}  // namespace tuning
