#pragma once
// A capsule collider along a local axis (`direction` 0 x, 1 y, 2 z). `height` is the whole
// length including both caps (a height under twice the radius gives a sphere). Added by code,
// it fits the object's mesh bounds along y (height = bounds height, radius = the larger of the
// x and z half extents); without a mesh it is 2 high with radius 0.5.

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  glm::vec3 center{0.0f};

  void Describe(ShapeDescription& description) const override;
  void OnAdded() override;
};

}  // namespace engine
