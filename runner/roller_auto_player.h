#pragma once
// The roller variant's bot (--autoplay): it keeps a finger down and drags sideways so the blade
// weaves across the row, as a player cutting the rollables at different places would. The weave's
// phase comes from --seed, so a run repeats exactly. Without --autoplay it switches itself off.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ScriptedInputProvider;
}

namespace runner {

class MoveForards;

class RollerAutoPlayer : public engine::Component {
 public:
  engine::Handle<MoveForards> runner;  // found by type when not set in the scene
  float weaveWidth = 0.8f;    // share of the runner's x range the blade sweeps, 0..1
  float weavePeriod = 3.0f;   // seconds for one sweep left and back
  float maxMouseX = 3.0f;     // the largest "Mouse X" a frame's drag gives

  void Awake() override;
  void Update() override;

 private:
  engine::ScriptedInputProvider* script_ = nullptr;  // owned by the input system
  float phase_ = 0.0f;
};

}  // namespace runner
