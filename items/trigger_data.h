#pragma once
// Placed on a track object to choose the sideways impulse of the pieces pushed because the runner
// touched it. Data only: the runner reads it when it pushes pieces.
//   useCharacterValue set: the runner's own `force` is used;
//   clear: `force` below is used (an impulse in newton-seconds along world x).

#include "engine/core/component.h"

namespace items {

class TriggerData : public engine::Component {
 public:
  bool useCharacterValue = false;
  float force = 1.0f;
};

}  // namespace items
