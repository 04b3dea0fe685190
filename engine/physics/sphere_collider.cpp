/*
 * Describes a sphere to the physics code and fits it to the object's mesh when added.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>

#include "engine/physics/mesh_source.h"

namespace engine {

void SphereCollider::Describe(ShapeDescription& description) const {
  description.kind = ShapeKind::Sphere;
  description.radius = radius;
  description.center = center;
}

void SphereCollider::OnAdded() {
  if (const auto bounds = FindObjectMeshBounds(gameObject())) {
    // Half extents of (1, 2, 0.5) give radius 2.
    radius = std::max({bounds->extents.x, bounds->extents.y, bounds->extents.z});
    center = bounds->center;
  }
}

}  // namespace engine
