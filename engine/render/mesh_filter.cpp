/*
 * Hands out the mesh as assigned or a private copy of it; a weak pointer to the copy, compared
 * with the current asset, tells which of the two is held.
 */
#include "engine/render/mesh_filter.h"

#include "engine/core/game_object.h"

namespace engine {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  sharedMesh.asset = std::move(mesh);
  sharedMesh.path.clear();
  ownMesh_.reset();
}

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
  // Assigning the public field directly also makes the pointers differ, so the next call copies
  // again.
  if (sharedMesh.asset && ownMesh_.lock() != sharedMesh.asset) {
    auto copy = std::make_shared<Mesh>(*sharedMesh.asset);
    copy->SetName(sharedMesh.asset->name() + " Instance");
    sharedMesh.asset = copy;
    ownMesh_ = copy;
  }
  return sharedMesh.asset;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
  sharedMesh.asset = std::move(mesh);
  sharedMesh.path.clear();
  ownMesh_ = sharedMesh.asset;
}

std::shared_ptr<const Mesh> FindRenderMesh(const GameObject& object) {
  const MeshFilter* filter = object.GetComponent<MeshFilter>();
  return filter ? filter->GetSharedMesh() : nullptr;
}

}  // namespace engine
