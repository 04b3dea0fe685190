#pragma once
// Builds the objects of one scene or prefab document (format in scene_file.h). Internal to the
// scene module: BuildScene and PrefabLibrary use it.
//
// Two passes: the first creates every object and component (so ids can be looked up in any
// order), the second sets the fields. The caller holds the World's LifecycleBatch, so no callback
// runs in between. On an error every object built so far is removed again.
//
// What one file builds is bounded, copies of prefabs included: at most kMaxObjects objects, nested
// at most kMaxLevels deep. Prefabs that each hold several copies of the next multiply, and would
// otherwise build without end; objects nested too deep would overflow the stack of every walk
// over them. Both end the load with a SceneError naming the chain of prefabs.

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
  static constexpr std::size_t kMaxObjects = 100000;
  static constexpr std::size_t kMaxLevels = 256;

  SceneBuilder(World& world, PrefabLibrary& library, std::string file);

  // The entries of a scene file's "objects", as roots of the active scene, in order.
  std::vector<GameObject*> BuildRoots(const SceneJson& entries);
  // A prefab file's root object, as a template; `onRootCreated` hears of the root as soon as it
  // exists (before its children and fields), so the library can hand it to self-references.
  GameObject* BuildTemplate(const SceneJson& entry, const std::function<void(GameObject*)>& onRootCreated);

  GameObject* ObjectById(const std::string& id) override;
  GameObject* Prefab(const std::string& path) override;
  TemplateRef PrefabOnFirstUse(const std::string& path) override;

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
  // Counts `objects` more objects, `levels` deep below the current level, or fails at
  // `objectPath` (through `prefab`, when they are copies of one).
  void CountObjects(std::size_t objects, std::size_t levels, const std::string& objectPath, const std::string& prefab);
  // Fails at `objectPath`'s `field` when `reference` leaves the content folder.
  void CheckReference(const std::string& reference, const std::string& objectPath, const std::string& field) const;
  void RemoveBuiltObjects();
  [[noreturn]] void Fail(const std::string& objectPath, const std::string& field, const std::string& problem) const;

  World& world_;
  PrefabLibrary& library_;
  std::string file_;
  std::map<std::string, Handle<GameObject>, std::less<>> ids_;
  std::vector<PendingFields> pending_;
  std::vector<Handle<GameObject>> builtRoots_;
  std::string currentContext_;  // where a prefab load was asked for, for messages
  std::size_t objectsBuilt_ = 0;
  std::size_t level_ = 0;  // of the objects being built: 0 for roots
};

}  // namespace engine::scenefile
