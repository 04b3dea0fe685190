#pragma once
// A second tuning panel of the same shape as Tweak, with no values registered by the game.
// Opening it closes the first panel ("Tweek Panel" under the Tweak's object).
//
// Lifetime: the first Tweak2 to wake hides its panel, publishes itself in `Instance` and keeps its
// object across scene loads; a later one destroys its own object.

#include "engine/core/handle.h"
#include "tuning/tuning_panel.h"

namespace tuning {

class Tweak2 : public TuningPanel {
 public:
  static engine::Handle<Tweak2> Instance;

  void Awake() override;
  // Hides the first panel if it is shown, then shows or hides this one.
  void ToggleVisibility() override;
};

}  // namespace tuning
