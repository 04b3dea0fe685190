#pragma once
// Holds the mesh an object is drawn (and may be collided) with.
//
// `sharedMesh` is the mesh as assigned (often shared by many objects: every copy of a template
// starts with the template's mesh). `mesh()` returns the object's own mesh: on the first call
// after a (re)assignment it replaces `sharedMesh` by a private copy, so edits made through it
// never reach other objects. A copy of the component (Instantiate) shares the original's current
// mesh until it asks for its own.

#include <memory>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/mesh/mesh.h"

namespace engine {

class MeshFilter : public Component {
 public:
  MeshFilter() = default;
  MeshFilter(const MeshFilter& other) : Component(other), sharedMesh(other.sharedMesh) {}

  // The assigned mesh; a scene file sets it by path ("meshes/cube.gltf").
  AssetRef<Mesh> sharedMesh;

  const std::shared_ptr<Mesh>& GetSharedMesh() const { return sharedMesh.asset; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);
  // The object's own mesh (made unique on first access; null when no mesh is assigned).
  const std::shared_ptr<Mesh>& mesh();
  // Assigns `mesh` as the object's own mesh (it is not copied again).
  void SetMesh(std::shared_ptr<Mesh> mesh);

 private:
  std::weak_ptr<Mesh> ownMesh_;  // the copy this component made or was given as its own
};

// The mesh `object` is drawn with (its MeshFilter's current mesh), or null. Colliders fitted to an
// object's mesh use this: the physics takes it as its mesh source.
std::shared_ptr<const Mesh> FindRenderMesh(const GameObject& object);

}  // namespace engine
