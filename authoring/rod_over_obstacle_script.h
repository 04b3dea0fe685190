#pragma once
// A row of obstacle-and-rod groups: each child of this object is one group whose child 0 is the
// obstacle and child 1 the rod. Set sizes every obstacle, raises every rod to `rodHeight` above
// its group, places the groups `gap` apart along world +z starting at this object's position,
// and gives each rod exactly one fresh push setting (TriggerData with this component's `force`),
// replacing any it or its children had. A layout operation for level making.

#include "engine/core/component.h"

namespace authoring {

class RodOverObstacleScript : public engine::Component {
 public:
  float obstacleWidth = 1.0f;   // the obstacle's local scale
  float obstacleHeight = 1.0f;
  float obstacleDepth = 1.0f;
  float rodHeight = 0.0f;       // local height of the rod in its group
  float gap = 0.0f;             // world units between groups
  float force = 10.0f;          // push force written into each rod's trigger data

  // Throws AuthoringError for a group without its obstacle and rod children; the groups before it
  // keep their changes.
  void Set();
};

}  // namespace authoring
