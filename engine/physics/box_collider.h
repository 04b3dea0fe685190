#pragma once
// A box collider. `size` and `center` are in the object's local space (scaled with the object).
// Added by code, it fits the object's mesh bounds (size = bounds size, center = bounds centre);
// without a mesh it is a unit box at the origin.

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};
  glm::vec3 center{0.0f};

  void Describe(ShapeDescription& description) const override;
  void OnAdded() override;
};

}  // namespace engine
