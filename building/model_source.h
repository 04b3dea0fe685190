#pragma once
// What makes each level's model for the builder. At every level start the builder calls
// SetCharacter, then takes CurrentCharacter(): the model copy just made, placed in the world with
// no parent (empty when none was made). The play scene's level setter is the one in the game.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace building {

class ModelSource : public engine::Component {
 public:
  virtual void SetCharacter() = 0;
  virtual engine::ObjectRef CurrentCharacter() const = 0;
};

}  // namespace building
