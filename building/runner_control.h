#pragma once
// What the builder needs of the runner it rides with: start it at a level's start, show its plate
// at the first lift, slow it down at a multiplier step and stop it when the finale ends, and carry
// the second leg (on the runner's own transform). The runner implements it; the builder finds it
// by type. The runner advances and reacts to contacts only while `moving` is set.

#include "engine/core/component.h"

namespace building {

class RunnerControl : public engine::Component {
 public:
  bool moving = false;

  virtual void StartPlayer() = 0;        // one frame later clears `moving`: it waits for a first touch
  virtual void ShowPlate(bool show) = 0;
  virtual void SlowDown() = 0;           // speed to 70 %, then recovers
};

}  // namespace building
