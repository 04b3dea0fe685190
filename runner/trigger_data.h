#pragma once
// Placed on a track object to choose the sideways impulse of pieces pushed because the runner
// touched it. Data only: the cutting code reads it through the runner's `td`.

#include "engine/core/component.h"

namespace runner {

class TriggerData : public engine::Component {
 public:
  bool useCharacterValue = false;  // push with the runner's own `force`
  float force = 1.0f;              // impulse (world units x mass / s) when useCharacterValue is clear
};

}  // namespace runner
