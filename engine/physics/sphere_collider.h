#pragma once
// A sphere collider. `radius` is scaled by the largest axis of the object's scale; `center` is
// local. Added by code, it encloses the object's mesh bounds (radius = largest half extent);
// without a mesh the radius is 0.5.

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  glm::vec3 center{0.0f};

  void Describe(ShapeDescription& description) const override;
  void OnAdded() override;
};

}  // namespace engine
