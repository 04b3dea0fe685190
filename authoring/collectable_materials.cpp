#include "authoring/collectable_materials.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

namespace authoring {

engine::AssetRef<engine::Material> LoadMaterialResource(const std::string& resourcePath) {
  // Asset references in files name the file under content/; the same key keeps one cached copy.
  const std::string file = "materials/" + resourcePath + ".json";
  return engine::AssetRef<engine::Material>{file, engine::Assets::Load<engine::Material>(file)};
}

engine::MeshRenderer* FirstRendererBelow(engine::GameObject& object) {
  return object.GetComponentInChildren<engine::MeshRenderer>(true);
}

void AssignMaterial(engine::MeshRenderer& renderer, const engine::AssetRef<engine::Material>& material) {
  if (renderer.sharedMaterials.empty()) {
    renderer.sharedMaterials.push_back(material);
    return;
  }
  renderer.SetSharedMaterial(material.asset);
  renderer.sharedMaterials.front().path = material.path;  // SetSharedMaterial forgets the file
}

}  // namespace authoring
