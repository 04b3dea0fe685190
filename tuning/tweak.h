#pragma once
// The on-screen tuning panel used while play-testing: four numeric entries and four toggles
// through which gameplay components expose values (see TuningPanel), plus a frame-rate readout.
//
// Gameplay components, before their first frame, subscribe to `Instance->valueChange` and
// register their values with SetIF / SetToggle; on each change they copy the slots back.
//
// Lifetime: the first Tweak to wake hides its panel, publishes itself in `Instance` and keeps its
// object across scene loads; a later one (a reloaded scene's copy) destroys its own object. Toggle
// 4 is always labelled "FrameRate" and switches the readout. The panel object must be a direct
// child named "Tweek Panel" so that Tweak2 can close it.

#include "engine/core/handle.h"
#include "engine/ui/text.h"
#include "tuning/tuning_panel.h"

namespace tuning {

class Tweak : public TuningPanel {
 public:
  static constexpr const char* kPanelName = "Tweek Panel";
  static engine::Handle<Tweak> Instance;

  engine::Handle<engine::Text> frameRateText;
  int frameRate = 0;  // frames per second of the last frame, truncated

  void Awake() override;
  // Counts the frame rate every frame, also while the panel or the readout is hidden.
  void Update() override;
  // As TuningPanel's, then shows the readout when toggle 4 is on and hides it otherwise.
  void OnValueChanged() override;
};

}  // namespace tuning
