#pragma once
// A collider in the shape of a mesh: with `convex` set, the convex hull of the mesh's vertices
// (usable on dynamic bodies); otherwise the triangles themselves (static and kinematic use only:
// on a dynamic body the hull is used and one line says so).
//
// The mesh is `sharedMesh` when one is given, else the object's current mesh from the mesh source
// (engine/physics/mesh_source.h). The shape is rebuilt whenever that mesh changes (a new mesh or
// an edit of it), so a sliced half gets a hull of its own shape.

#include "engine/core/asset_ref.h"
#include "engine/physics/collider.h"
#include "engine/mesh/mesh.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  bool convex = false;
  AssetRef<Mesh> sharedMesh;  // optional; empty means the object's own mesh

  // The mesh the collider is built from (sharedMesh or the object's), or null.
  std::shared_ptr<const Mesh> mesh() const;
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { sharedMesh.asset = std::move(mesh); }

  void Describe(ShapeDescription& description) const override;
  std::shared_ptr<const Mesh> ShapeMesh() const override { return mesh(); }
};

}  // namespace engine
