/*
 * Colours and spaces the lanes of a collectable block. Reposition looks up lanes and materials
 * afresh, overwriting the fields, then runs ColourLane on each lane before any spacing starts. A
 * missing lane or an item without a renderer therefore stops the run with positions and visibility
 * unchanged.
 */
#include "authoring/three_row_reposition.h"

#include "authoring/authoring_error.h"
#include "authoring/collectable_materials.h"
#include "authoring/row_spacing.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"

namespace authoring {
namespace {

// Returns the first child with exactly this name, or null, which ColourLane turns into an error.
engine::GameObject* Lane(engine::Transform& block, const char* name) {
  // Direct children only: a path lookup would also match "Left/..." names deeper down.
  for (engine::Transform* child : block.children())
    if (child->gameObject().name() == name) return &child->gameObject();
  return nullptr;
}

}  // namespace

void ThreeRowReposition::ColourLane(const engine::ObjectRef& lane, const char* laneName, bool destroy) {
  if (!lane) {
    if (!destroy) engine::Log("Nul");
    throw AuthoringError(ObjectPath(gameObject()), "", std::string("has no child named \"") + laneName + "\" (the lane)");
  }
  const char* tag = destroy ? kDestroyTag : kBuildTag;
  const engine::AssetRef<engine::Material>& material = destroy ? destroyMat : buildMat;
  // Covers hidden items too, beyond the lane's count, so raising the count later shows items
  // already coloured.
  for (engine::Transform* item : lane->transform().children()) {
    engine::MeshRenderer* renderer = FirstRendererBelow(item->gameObject());
    if (!renderer)
      throw AuthoringError(ObjectPath(item->gameObject()), "", "has no renderer at or below it to colour");
    renderer->gameObject().SetTag(tag);
    AssignMaterial(*renderer, material);
  }
}

void ThreeRowReposition::Reposition() {
  left = Lane(transform(), "Left");
  centre = Lane(transform(), "Centre");
  right = Lane(transform(), "Right");
  buildMat = LoadMaterialResource(kBuildMaterialPath);
  destroyMat = LoadMaterialResource(kDestroyMaterialPath);

  ColourLane(left, "Left", leftDestroy);
  ColourLane(centre, "Centre", centreDestroy);
  ColourLane(right, "Right", rightDestroy);

  // The lanes can be dereferenced here because ColourLane has thrown for an empty one.
  SpaceChildren(left->transform(), leftCount, gap);
  SpaceChildren(centre->transform(), centreCount, gap);
  SpaceChildren(right->transform(), rightCount, gap);
}

}  // namespace authoring
