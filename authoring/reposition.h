#pragma once
// Row layout: on a parent whose children are the collectables of one row, spaces the first
// `count` children `gap` apart along world +z and hides the rest. A layout operation for level
// making (the authoring tool runs it); the game only sees the stored result.

#include "engine/core/component.h"

namespace authoring {

class Reposition : public engine::Component {
 public:
  int count = 5;     // children kept active
  float gap = 1.0f;  // spacing, world units

  void RepositionChildren();
};

}  // namespace authoring
