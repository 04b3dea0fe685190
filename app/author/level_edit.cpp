/*
 * Opens a level or prefab file in a private World, edits it through the type registry and turns it
 * back into JSON. The constructor opens the lifecycle batch and then builds the objects; Run finds
 * the component that offers an operation, applies the assignments and calls it; Document saves
 * whatever roots are left. Roots are held as handles and filtered through Live when read, because
 * an operation may destroy objects.
 */
#include "app/author/level_edit.h"

#include <stdexcept>

#include "app/author/default_fields.h"
#include "app/author/field_assignment.h"
#include "authoring/authoring_error.h"
#include "authoring/authoring_types.h"
#include "engine/core/type_registry.h"
#include "engine/scene/scene_file.h"

namespace author {
namespace {

std::vector<engine::GameObject*> Live(const std::vector<engine::Handle<engine::GameObject>>& handles) {
  std::vector<engine::GameObject*> live;
  for (const auto& handle : handles)
    if (handle) live.push_back(handle.get());
  return live;
}

// Matches by operation name alone, so the result shows that the name exists, not which type will
// run it; Run settles that from the object's components.
const authoring::AuthoringOperation* FindOperation(const std::string& name) {
  for (const auto& operation : authoring::AuthoringOperations())
    if (name == operation.operation) return &operation;
  return nullptr;
}

}  // namespace

LevelEdit::LevelEdit(const std::filesystem::path& file) : file_(std::filesystem::absolute(file)) {
  // The batch must open before BuildScene creates objects, or their lifecycle callbacks could run.
  batch_.emplace(world_);
  engine::SceneDocument document = engine::ReadJsonDocument(file_.string());
  // A top-level objects key marks a scene file; anything else is treated as a prefab, and the flag
  // makes Document write the single root back without the wrapper.
  prefabForm_ = !(document.content.is_object() && document.content.contains("objects"));
  if (prefabForm_) {
    // A prefab file's root is built like the one root of a scene, so it can be edited in place.
    engine::SceneJson scene = {{"objects", engine::SceneJson::array({document.content})}};
    document.content = std::move(scene);
  }
  for (engine::GameObject* root : engine::BuildScene(world_, document, 0)) roots_.emplace_back(root);
}

LevelEdit::~LevelEdit() {
  // Freed before the batch closes, so nothing of the file ever wakes up.
  for (engine::GameObject* root : Live(roots_)) world_.DestroyImmediate(root);
  batch_.reset();
}

engine::GameObject& LevelEdit::Object(const std::string& path) const {
  engine::GameObject* found = FindByPath(Live(roots_), path);
  if (!found) {
    std::string names;
    for (engine::GameObject* root : Live(roots_)) names += (names.empty() ? "" : ", ") + root->name();
    throw std::runtime_error("object '" + path + "' not found in " + file_.string() + " (its roots: " + names + ")");
  }
  return *found;
}

void LevelEdit::Run(const std::string& objectPath, const std::string& operation, const std::vector<std::string>& assignments) {
  const authoring::AuthoringOperation* known = FindOperation(operation);
  if (!known) throw std::runtime_error("unknown operation '" + operation + "' (slicerun-author --list-ops lists them)");
  engine::GameObject& object = Object(objectPath);
  const std::string path = authoring::ObjectPath(object);

  // The first component of the object whose type offers the operation.
  engine::Component* owner = nullptr;
  const engine::TypeInfo* ownerType = nullptr;
  std::string present;
  for (const auto& component : object.components()) {
    const engine::TypeInfo* info = engine::TypeRegistry::Global().FindFor(*component);
    if (!info) continue;
    if (info->name != "PrefabInstance") present += (present.empty() ? "" : ", ") + info->name;
    // The first match wins, but the loop runs on so that present lists the remaining components
    // for the error message.
    if (!owner && info->methods.count(operation)) {
      owner = component.get();
      ownerType = info;
    }
  }
  if (!owner) {
    std::string owners;
    for (const auto& each : authoring::AuthoringOperations())
      if (operation == each.operation) owners += (owners.empty() ? "" : " or ") + std::string(each.type);
    throw std::runtime_error("object '" + path + "' has no " + owners + ", which the operation " + operation +
                             " belongs to (its components: " + (present.empty() ? "none" : present) + ")");
  }
  // Assignments apply in the order given, so a repeated field ends with its last value. One that
  // throws stops the run before the operation is called.
  for (const std::string& assignment : assignments) AssignField(*owner, *ownerType, path, assignment, Live(roots_));
  ownerType->methods.find(operation)->second(*owner);
}

engine::SceneJson LevelEdit::Document() const {
  const std::vector<engine::GameObject*> roots = Live(roots_);
  engine::SceneJson document;
  if (prefabForm_) {
    if (roots.empty()) throw std::runtime_error("the root object of " + file_.string() + " is gone");
    document = engine::SaveObject(*roots.front());
  } else {
    document = engine::SaveObjects(roots);
  }
  DropDefaultFields(document);
  return document;
}

}  // namespace author
