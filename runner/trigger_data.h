#pragma once
// Per-object push setting of a track object: pieces pushed because of a contact with this object
// get `force` as their sideways impulse, or the runner's own force when `useCharacterValue` is
// set. Data only; the contact rules read it.

#include "engine/core/component.h"

namespace runner {

class TriggerData : public engine::Component {
 public:
  bool useCharacterValue = false;
  float force = 1.0f;  // impulse, in world units times mass per second
};

}  // namespace runner
