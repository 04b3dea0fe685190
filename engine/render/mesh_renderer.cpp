/*
 * Keeps a renderer's material slots, measures its box in the world and registers it with the
 * render system while it is enabled. The current material of each slot sits in `sharedMaterials`;
 * `ownMaterials_` runs beside it with weak pointers, and a slot counts as the renderer's own only
 * while both name the same object. The setters therefore change both lists.
 */
#include "engine/render/mesh_renderer.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render.h"

namespace engine {

// `ownMaterials_` is not copied: with it, the copy would take the original's instances for its own
// and edit them in place.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      sharedMaterials(other.sharedMaterials),
      shadowCasting(other.shadowCasting),
      receiveShadows(other.receiveShadows) {}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front().asset;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (sharedMaterials.empty()) sharedMaterials.emplace_back();
  sharedMaterials.front() = AssetRef<Material>{"", std::move(material)};
  // Needed when the material passed is already this renderer's instance: the pointers would still
  // match and material() would hand it out uncopied.
  if (!ownMaterials_.empty()) ownMaterials_.front().reset();
}

void MeshRenderer::SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials) {
  sharedMaterials.clear();
  for (const auto& material : materials) sharedMaterials.push_back(AssetRef<Material>{"", material});
  ownMaterials_.clear();
}

std::shared_ptr<Material> MeshRenderer::InstanceOf(std::size_t slot) {
  if (sharedMaterials.size() <= slot) sharedMaterials.resize(slot + 1);
  if (ownMaterials_.size() < sharedMaterials.size()) ownMaterials_.resize(sharedMaterials.size());
  AssetRef<Material>& entry = sharedMaterials[slot];
  if (!entry.asset) {
    entry.asset = std::make_shared<Material>();
    ownMaterials_[slot] = entry.asset;
  } else if (ownMaterials_[slot].lock() != entry.asset) {
    auto copy = std::make_shared<Material>(*entry.asset);
    copy->name = entry.asset->name + " (Instance)";
    entry.asset = copy;
    ownMaterials_[slot] = copy;
  }
  return entry.asset;
}

std::shared_ptr<Material> MeshRenderer::material() { return InstanceOf(0); }

std::vector<std::shared_ptr<Material>> MeshRenderer::materials() {
  std::vector<std::shared_ptr<Material>> instances;
  instances.reserve(sharedMaterials.size());
  for (std::size_t slot = 0; slot < sharedMaterials.size(); ++slot) instances.push_back(InstanceOf(slot));
  return instances;
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
  // Goes first because it clears the claim on slot 0 that the last line sets.
  SetSharedMaterial(material);
  ownMaterials_.resize(sharedMaterials.size());
  ownMaterials_.front() = material;
}

MeshFilter* MeshRenderer::meshFilter() const { return GetComponent<MeshFilter>(); }

Bounds MeshRenderer::bounds() const {
  const glm::mat4& toWorld = transform().localToWorldMatrix();
  const MeshFilter* filter = meshFilter();
  const Mesh* mesh = filter ? filter->GetSharedMesh().get() : nullptr;
  if (!mesh) return Bounds{glm::vec3(toWorld[3]), glm::vec3(0.0f)};
  // The box of the eight placed corners: centre placed, extents through the absolute matrix.
  const Bounds& local = mesh->bounds();
  Bounds placed;
  placed.center = glm::vec3(toWorld * glm::vec4(local.center, 1.0f));
  // Absolute values keep a turned axis from shrinking the box: a quarter turn about y with local
  // extents (2, 1, 0.5) gives 0.5 along x and |-1| * 2 = 2 along z.
  for (int axis = 0; axis < 3; ++axis)
    placed.extents[axis] = std::abs(toWorld[0][axis]) * local.extents.x + std::abs(toWorld[1][axis]) * local.extents.y +
                           std::abs(toWorld[2][axis]) * local.extents.z;
  return placed;
}

const glm::mat4& MeshRenderer::drawMatrix() const { return blended_ ? drawMatrix_ : transform().localToWorldMatrix(); }

void MeshRenderer::OnEnable() {
  stepMatrices_.Forget();
  // Until a new blend is stored, drawMatrix() gives the object's own matrix, not one left from
  // before it was disabled.
  blended_ = false;
  world().GetSystem<RenderSystem>().Register(*this);
}
void MeshRenderer::OnDisable() {
  if (RenderSystem* render = world().FindSystem<RenderSystem>()) render->Unregister(*this);
}

}  // namespace engine
