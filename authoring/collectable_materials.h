#pragma once
// The two collectable looks and their tags: build items are drawn with the build material and
// tagged "CollectableBuild", destroy items with the destroy material and "CollectableDestroy".
// The materials are content resources loaded by their fixed paths; the references keep the file
// path, so a level written after a layout names the material file.

#include <string>

#include "engine/core/asset_ref.h"
#include "engine/render/material.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace authoring {

inline constexpr const char* kBuildTag = "CollectableBuild";
inline constexpr const char* kDestroyTag = "CollectableDestroy";
inline constexpr const char* kBuildMaterialPath = "CollectableMats/CollectableBuildMat";
inline constexpr const char* kDestroyMaterialPath = "CollectableMats/CollectableDestroyMat";

// The material resource at `resourcePath` ("CollectableMats/CollectableBuildMat"), referenced as
// its file under content/ ("materials/CollectableMats/CollectableBuildMat.json"). Throws
// std::runtime_error naming the path when it cannot be loaded.
engine::AssetRef<engine::Material> LoadMaterialResource(const std::string& resourcePath);

// The first renderer at or below `object`, depth first, hidden objects included (a hidden item
// of a row is still coloured, so showing it later shows the right look). Null when there is none.
engine::MeshRenderer* FirstRendererBelow(engine::GameObject& object);

// Gives the renderer's first material slot `material` (the other slots stay).
void AssignMaterial(engine::MeshRenderer& renderer, const engine::AssetRef<engine::Material>& material);

}  // namespace authoring
