#pragma once
// Draws the mesh of the object's MeshFilter with one material per sub-mesh (the last material
// serves the sub-meshes beyond the list), lit by the main light, casting and receiving shadows
// as switched.
//
// Materials: `sharedMaterials` are the materials as assigned, often shared with other renderers.
// `material()` / `materials()` hand out the renderer's own instances: on the first request for a
// slot the shared material of that slot is replaced by a copy, so changing it changes only this
// renderer. A copied renderer (Instantiate) shares the original's current materials until it asks
// for its own.
//
// `bounds()` is the world-aligned box around the mesh's local bounds placed by the object's world
// matrix (the render box the game measures); without a mesh it is an empty box at the position.

#include <memory>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/bounds.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/step_placements.h"

namespace engine {

class MeshFilter;

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& other);

  // As assigned; a scene file sets them by path ("materials/figure.json").
  std::vector<AssetRef<Material>> sharedMaterials;
  bool shadowCasting = true;
  bool receiveShadows = true;

  // The first shared material (null when none) and its assignment (replaces slot 0, or adds it).
  std::shared_ptr<Material> sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  void SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials);

  // The renderer's own instance of slot 0 (a slot with a standard material is made when there is
  // none), and of every slot.
  std::shared_ptr<Material> material();
  std::vector<std::shared_ptr<Material>> materials();
  // Assigns `material` to slot 0 as this renderer's own instance (not copied again).
  void SetMaterial(std::shared_ptr<Material> material);

  // World-aligned box of the drawn mesh.
  Bounds bounds() const;
  // Seen by at least one enabled camera as of the last render step.
  bool isVisible() const { return visible_; }

  MeshFilter* meshFilter() const;

  // The world matrix the renderer is drawn with: between its last two steps' placements while the
  // render system blends them (a window with a simulation step), else the object's own.
  const glm::mat4& drawMatrix() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  std::shared_ptr<Material> InstanceOf(std::size_t slot);

  std::vector<std::weak_ptr<Material>> ownMaterials_;  // per slot: the instance this renderer made
  bool visible_ = false;
  StepMatrices stepMatrices_;
  glm::mat4 drawMatrix_{1.0f};
  bool blended_ = false;  // drawMatrix_ holds this frame's blend
};

}  // namespace engine
