/*
 * Holds one replaceable, program-wide function that answers which mesh an object has, so the
 * physics need not know who stores it.
 */
#include "engine/physics/mesh_source.h"

#include "engine/mesh/mesh.h"

namespace engine {
namespace {
MeshSource& Source() {
  static MeshSource source;
  return source;
}
}  // namespace

MeshSource SetMeshSource(MeshSource source) {
  // Moving leaves the stored function in an unspecified state until the next line assigns it.
  MeshSource previous = std::move(Source());
  Source() = std::move(source);
  return previous;
}

std::shared_ptr<const Mesh> FindObjectMesh(const GameObject& object) {
  const MeshSource& source = Source();
  // Calling an empty std::function would throw, so no source simply means no mesh.
  return source ? source(object) : nullptr;
}

std::optional<Bounds> FindObjectMeshBounds(const GameObject& object) {
  const std::shared_ptr<const Mesh> mesh = FindObjectMesh(object);
  if (!mesh || mesh->vertexCount() == 0) return std::nullopt;
  return mesh->bounds();
}

}  // namespace engine
