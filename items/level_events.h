#pragma once
// The two level notifications every part of a level listens to: a level has started, a level is
// over (argument: won). The game controller raises them; what only shows or plays (the cleanup of
// loose pieces, the camera) subscribes through this base without knowing the controller.
//
// Handlers run synchronously, in subscription order, inside the raising call.

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace items {

class LevelEvents : public engine::Component {
 public:
  engine::Event<> levelStartedEvent;
  engine::Event<bool> levelOverEvent;  // argument: won
};

}  // namespace items
