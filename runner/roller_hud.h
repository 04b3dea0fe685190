#pragma once
// The roller's small HUD: how many logs the blade has cut and how far it has come (whole metres
// from where it started), each text rewritten only when its number changes; and the steering
// hint, hidden for good once the player first steers (any "Mouse X" movement, which is what
// steers the roller).
//
// Runs in LateUpdate, after the runner has moved and cut in its Update and trigger callbacks.
// The runner is found by type when not set in the scene; the texts and the hint are set in it.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"

namespace runner {

class MoveForards;

class RollerHud : public engine::Component {
 public:
  engine::Handle<MoveForards> runner;
  engine::Handle<engine::Text> cutsText;      // "12 LOGS CUT"
  engine::Handle<engine::Text> distanceText;  // "34 m"
  engine::ObjectRef hint;                     // shown until the first steering

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  static std::string CutsLine(int cuts);
  static std::string DistanceLine(int metres);

 private:
  float startZ_ = 0.0f;
  int shownCuts_ = -1;
  int shownMetres_ = -1;
};

}  // namespace runner
