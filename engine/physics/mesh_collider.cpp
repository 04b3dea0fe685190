/*
 * Chooses the mesh a mesh collider is built from, the shared mesh first and the object's own
 * otherwise, and describes it together with its version, so that an edit to the same mesh also
 * shows up as a change.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/mesh_source.h"

namespace engine {

std::shared_ptr<const Mesh> MeshCollider::mesh() const {
  if (sharedMesh.asset) return sharedMesh.asset;
  return FindObjectMesh(gameObject());
}

void MeshCollider::Describe(ShapeDescription& description) const {
  description.kind = convex ? ShapeKind::ConvexMesh : ShapeKind::TriangleMesh;
  if (sharedMesh.asset) {
    description.mesh = sharedMesh.asset.get();  // no reference count traffic every step
  } else {
    // The returned shared pointer is gone after this statement, so the raw pointer relies on the
    // object's reference.
    description.mesh = FindObjectMesh(gameObject()).get();  // the object holds it
  }
  description.meshVersion = description.mesh ? description.mesh->version() : 0;
}

}  // namespace engine
