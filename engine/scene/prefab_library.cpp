#include "engine/scene/prefab_library.h"

#include "engine/scene/prefab_instance.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_file.h"

namespace engine {

PrefabLibrary::PrefabLibrary(World& world) : world_(world) { RegisterSceneTypes(TypeRegistry::Global()); }

GameObject* PrefabLibrary::Find(const std::string& path) const {
  auto found = templates_.find(path);
  return found == templates_.end() ? nullptr : found->second.get();
}

GameObject* PrefabLibrary::Load(const std::string& path, Use use, const std::string& requestedBy) {
  if (GameObject* loaded = Find(path)) return loaded;
  for (const InProgress& building : loading_) {
    if (building.path != path) continue;
    if (use == Use::Reference && building.root) return building.root.get();
    std::string chain;
    for (const InProgress& step : loading_) chain += step.path + " -> ";
    throw SceneError(path, "", "", "the prefab contains a copy of itself (" + chain + path + ")");
  }

  try {
    SceneDocument document = ReadJsonDocument(path);
    const std::size_t slot = loading_.size();
    loading_.push_back(InProgress{path, {}});
    GameObject* root = nullptr;
    try {
      scenefile::SceneBuilder builder(world_, *this, path);
      root = builder.BuildTemplate(document.content, [&](GameObject* created) { loading_[slot].root = created; });
    } catch (...) {
      loading_.resize(slot);
      throw;
    }
    loading_.resize(slot);
    templates_[path] = root;
    return root;
  } catch (const SceneError& error) {
    if (requestedBy.empty() || error.problem().find("(asked for by ") != std::string::npos) throw;
    throw SceneError(error.file(), error.objectPath(), error.field(), error.problem() + " (asked for by " + requestedBy + ")");
  }
}

void PrefabLibrary::Clear() {
  for (auto& [path, root] : templates_)
    if (GameObject* object = root.get()) world_.DestroyImmediate(object);
  templates_.clear();
}

}  // namespace engine
