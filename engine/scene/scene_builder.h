#pragma once
// Builds the objects of one scene or prefab document (format in scene_file.h). Internal to the
// scene module: BuildScene and PrefabLibrary use it.
//
// Two passes: the first creates every object and component (so ids can be looked up in any
// order), the second sets the fields. The caller holds the World's LifecycleBatch, so no callback
// runs in between. On an error every object built so far is removed again.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/scene_json.h"

#include "engine/core/world.h"
#include "engine/scene/field_codec.h"

namespace engine {
class PrefabLibrary;
}

namespace engine::scenefile {

class SceneBuilder : public ReferenceSource {
 public:
  SceneBuilder(World& world, PrefabLibrary& library, std::string file);

  // The entries of a scene file's "objects", as roots of the active scene, in order.
  std::vector<GameObject*> BuildRoots(const SceneJson& entries);
  // A prefab file's root object, as a template; `onRootCreated` hears of the root as soon as it
  // exists (before its children and fields), so the library can hand it to self-references.
  GameObject* BuildTemplate(const SceneJson& entry, const std::function<void(GameObject*)>& onRootCreated);

  GameObject* ObjectById(const std::string& id) override;
  GameObject* Prefab(const std::string& path) override;

 private:
  struct PendingFields {
    Component* component;
    std::string objectPath;
    std::string typeName;
    const SceneJson* fields;
  };

  GameObject* BuildEntry(const SceneJson& entry, Transform* parent, const std::string& parentPath, bool templateRoot);
  GameObject* BuildPlain(const SceneJson& entry, Transform* parent, const std::string& parentPath, bool templateRoot);
  GameObject* BuildInstance(const SceneJson& entry, Transform* parent, const std::string& parentPath);
  void ApplyOverrides(GameObject& object, const SceneJson& overrides, const std::string& objectPath, bool isChild);
  void ApplyObjectValues(GameObject& object, const SceneJson& values, const std::string& objectPath);
  void AddComponents(GameObject& object, const SceneJson& list, const std::string& objectPath);
  void NoteId(const SceneJson& entry, GameObject& object, const std::string& objectPath);
  void SetPendingFields();
  void RemoveBuiltObjects();
  [[noreturn]] void Fail(const std::string& objectPath, const std::string& field, const std::string& problem) const;

  World& world_;
  PrefabLibrary& library_;
  std::string file_;
  std::map<std::string, Handle<GameObject>, std::less<>> ids_;
  std::vector<PendingFields> pending_;
  std::vector<Handle<GameObject>> builtRoots_;
  std::string currentContext_;  // where a prefab load was asked for, for messages
};

}  // namespace engine::scenefile
