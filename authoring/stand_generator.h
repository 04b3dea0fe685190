#pragma once
// A placeholder kept for level content that carries it: the settings of a row of stands (a
// template, how many, how far apart, how far from the origin). It does nothing; CreateStands is
// an empty operation.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace authoring {

class StandGenerator : public engine::Component {
 public:
  engine::ObjectRef standTemplate;
  int count = 10;
  float distance = 0.0f;
  float distanceToOrigin = 0.0f;

  void CreateStands() {}
};

}  // namespace authoring
