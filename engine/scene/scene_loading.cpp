#include "engine/scene/asset_prefetch.h"
#include "engine/scene/prefab_library.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_file.h"

namespace engine {

std::vector<GameObject*> BuildScene(World& world, const SceneDocument& document, int sceneIndex) {
  const SceneJson& content = document.content;
  if (!content.is_object() || !content.contains("objects") || !content["objects"].is_array())
    throw SceneError(document.path, "", "objects", "a scene file holds a list \"objects\"");
  // The meshes the scene's objects use are read side by side before the objects are made.
  if (!document.assetsLoaded) PrefetchSceneAssets(document);
  const int previousScene = world.activeScene();
  // The scene is active while its objects wake up, so objects they create join it.
  world.SetActiveScene(sceneIndex);
  try {
    World::LifecycleBatch batch(world);
    scenefile::SceneBuilder builder(world, world.GetSystem<PrefabLibrary>(), document.path);
    return builder.BuildRoots(content["objects"]);
  } catch (...) {
    world.SetActiveScene(previousScene);
    throw;
  }
}

std::vector<GameObject*> LoadSceneFile(World& world, const std::string& path, int sceneIndex) {
  return BuildScene(world, ReadSceneDocument(path), sceneIndex);
}

}  // namespace engine
