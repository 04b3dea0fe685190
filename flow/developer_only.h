#pragma once
// Marks a control as a developer's: its object is hidden for the whole run unless the game was
// started with --dev (in the browser, ?dev). The tuning panels' buttons, the DEV menu's button
// and the frame counter carry it, so a player's build shows none of them while the components
// behind them (the tuning slots the gameplay registers with) still exist.

#include "engine/core/component.h"

namespace flow {

class DeveloperOnly : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace flow
