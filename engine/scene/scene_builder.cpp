/*
 * Turns parsed JSON entries into objects in two passes. BuildEntry sends an entry to BuildPlain or
 * BuildInstance, which create the object, apply its name, transform and other plain values at
 * once, and queue component fields in pending_; SetPendingFields writes those fields once the ids
 * of the whole file are in ids_. The queue holds pointers into the JSON, so the caller's document
 * must outlive the build. Copies of prefabs go through PrefabLibrary::Load, which runs a separate
 * builder for each prefab file. On an error, BuildRoots or BuildTemplate removes the roots built
 * so far and passes the exception on.
 */
#include "engine/scene/scene_builder.h"

#include <charconv>
#include <set>
#include <string_view>

#include "engine/core/asset_ref.h"
#include "engine/scene/prefab_instance.h"
#include "engine/scene/prefab_library.h"
#include "engine/scene/scene_error.h"

namespace engine::scenefile {
namespace {

using json = engine::SceneJson;

// Shared by plain entries and overrides. ApplyObjectValues has a branch for each of these keys;
// one added here without a branch there would be accepted and ignored.
const std::set<std::string, std::less<>> kObjectValueKeys = {"name", "tag", "layer", "active", "position", "rotation", "scale"};

std::string JoinPath(const std::string& parentPath, const std::string& name) {
  return parentPath.empty() ? name : parentPath + "/" + name;
}

glm::vec3 ReadVector3(const json& value) {
  if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() || !value[2].is_number())
    throw FieldProblem("expected [x, y, z], got " + Describe(value));
  return {ReadNumber(value[0], "[x, y, z]"), ReadNumber(value[1], "[x, y, z]"), ReadNumber(value[2], "[x, y, z]")};
}

// "Spinner" names the first Spinner of an object, "Spinner#2" the second.
std::pair<std::string, int> SplitComponentKey(const std::string& key) {
  // The number in a key counts from 1, the result from 0: "Spinner" gives 0, "Spinner#2" gives 1,
  // and a bad key such as "Spinner#0" gives -1, which ApplyOverrides reports.
  const std::size_t hash = key.rfind('#');
  if (hash == std::string::npos) return {key, 0};
  const std::string_view number = std::string_view(key).substr(hash + 1);
  int occurrence = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), occurrence);
  // Digits only, and within int: "#+2", "#2x" and "#99999999999" are bad keys, not exceptions.
  if (number.empty() || error != std::errc() || end != number.data() + number.size() || number[0] == '-' ||
      occurrence < 1)
    return {key, -1};
  return {key.substr(0, hash), occurrence - 1};
}

}  // namespace

SceneBuilder::SceneBuilder(World& world, PrefabLibrary& library, std::string file)
    : world_(world), library_(library), file_(std::move(file)) {}

void SceneBuilder::Fail(const std::string& objectPath, const std::string& field, const std::string& problem) const {
  throw SceneError(file_, objectPath, field, problem);
}

std::vector<GameObject*> SceneBuilder::BuildRoots(const json& entries) {
  std::vector<GameObject*> roots;
  try {
    for (const json& entry : entries) roots.push_back(BuildEntry(entry, nullptr, "", false));
    SetPendingFields();
  } catch (...) {
    RemoveBuiltObjects();
    throw;
  }
  return roots;
}

GameObject* SceneBuilder::BuildTemplate(const json& entry, const std::function<void(GameObject*)>& onRootCreated) {
  if (!entry.is_object()) Fail("", "", "a prefab file holds one object");
  // The root has to go through BuildPlain, which creates it as a template and adds its
  // PrefabInstance; BuildInstance does neither.
  if (entry.contains("prefab")) Fail("", "prefab", "the root of a prefab file is an object of its own, not a prefab instance");
  GameObject* root = nullptr;
  try {
    root = BuildPlain(entry, nullptr, "", true);
    // By now the root has its children and components but no queued field values. SetPendingFields
    // may meet a field that refers back to this file, and Load can answer it only once the root
    // has been announced.
    onRootCreated(root);
    SetPendingFields();
  } catch (...) {
    RemoveBuiltObjects();
    throw;
  }
  return root;
}

void SceneBuilder::RemoveBuiltObjects() {
  // Only roots are recorded, because destroying one takes its descendants along; a root whose
  // handle has become null is skipped.
  for (auto& root : builtRoots_)
    if (GameObject* object = root.get()) world_.DestroyImmediate(object);
  builtRoots_.clear();
}

GameObject* SceneBuilder::BuildEntry(const json& entry, Transform* parent, const std::string& parentPath, bool templateRoot) {
  if (!entry.is_object()) Fail(parentPath, "", "expected an object entry, got " + Describe(entry));
  if (entry.contains("prefab")) return BuildInstance(entry, parent, parentPath);
  return BuildPlain(entry, parent, parentPath, templateRoot);
}

GameObject* SceneBuilder::BuildPlain(const json& entry, Transform* parent, const std::string& parentPath, bool templateRoot) {
  std::string name = "GameObject";
  // entry is const, and operator[] on a const JSON object must not be given a missing key, so
  // contains comes first here and below.
  if (entry.contains("name")) {
    if (!entry["name"].is_string()) Fail(JoinPath(parentPath, "?"), "name", "expected a string, got " + Describe(entry["name"]));
    name = entry["name"].get<std::string>();
  }
  const std::string objectPath = JoinPath(parentPath, name);
  for (const auto& [key, value] : entry.items())
    if (!kObjectValueKeys.count(key) && key != "id" && key != "components" && key != "children")
      Fail(objectPath, key, "unknown key (an object has id, name, tag, layer, active, position, rotation, scale, components, children)");

  // Counted before creation, so an object over the limit is never made.
  CountObjects(1, 1, objectPath, "");
  GameObject* object = templateRoot ? world_.CreateTemplate(name) : world_.CreateObject(name, parent);
  // Recorded before the steps that can fail, so an error in this root's values or components still
  // removes it.
  if (!parent) builtRoots_.emplace_back(object);
  NoteId(entry, *object, objectPath);
  ApplyObjectValues(*object, entry, objectPath);
  if (entry.contains("components")) AddComponents(*object, entry["components"], objectPath);
  if (templateRoot) object->AddComponent<PrefabInstance>()->prefab = file_;
  if (entry.contains("children")) {
    const json& children = entry["children"];
    if (!children.is_array()) Fail(objectPath, "children", "expected a list of objects, got " + Describe(children));
    ++level_;
    for (const json& child : children) BuildEntry(child, &object->transform(), objectPath, false);
    --level_;
  }
  return object;
}

GameObject* SceneBuilder::BuildInstance(const json& entry, Transform* parent, const std::string& parentPath) {
  // The name is known only after the prefab is loaded; until then messages use a placeholder, as
  // in "Level/(prefab instance)".
  const std::string unnamedPath = JoinPath(parentPath, "(prefab instance)");
  for (const auto& [key, value] : entry.items())
    if (key != "prefab" && key != "id" && key != "overrides")
      Fail(unnamedPath, key, "unknown key (a prefab instance has prefab, id, overrides)");
  const json& path = entry["prefab"];
  if (!path.is_string() || path.get<std::string>().empty())
    Fail(unnamedPath, "prefab", "expected the path of a prefab file, got " + Describe(path));

  CheckReference(path.get<std::string>(), unnamedPath, "prefab");

  currentContext_ = "object '" + unnamedPath + "'";
  GameObject* prefabRoot =
      library_.Load(path.get<std::string>(), PrefabLibrary::Use::Instance, file_ + ", " + currentContext_, file_);
  // Load has finished the template, so its size is known, with the copies nested in it included.
  // Counting before Instantiate keeps an oversized copy from being made: after 99500 objects, a
  // prefab of 500 still fits and one of 501 is refused.
  const PrefabLibrary::TemplateSize size = library_.SizeOf(path.get<std::string>());
  CountObjects(size.objects, size.levels, unnamedPath, path.get<std::string>());
  GameObject* object = world_.Instantiate(*prefabRoot, parent);
  object->SetName(prefabRoot->name());  // an instance keeps the prefab's name
  if (!parent) builtRoots_.emplace_back(object);

  std::string objectPath = JoinPath(parentPath, prefabRoot->name());
  if (entry.contains("overrides")) {
    const json& overrides = entry["overrides"];
    if (!overrides.is_object()) Fail(objectPath, "overrides", "expected an object, got " + Describe(overrides));
    // An overridden name replaces the prefab's name in messages from here on; one that is not a
    // string is left for ApplyObjectValues to reject under the prefab's name.
    if (overrides.contains("name") && overrides["name"].is_string())
      objectPath = JoinPath(parentPath, overrides["name"].get<std::string>());
    ApplyOverrides(*object, overrides, objectPath, false);
  }
  // The id stands for the root of the copy. Ids inside the prefab file were noted by that file's
  // own builder and cannot be looked up here.
  NoteId(entry, *object, objectPath);
  return object;
}

// Sets plain values at once and queues component fields, so a listed value replaces the one copied
// from the template and the rest stay as copied. The call for the root resolves all the child
// paths itself, so the recursion goes one level deep at most, with isChild set.
void SceneBuilder::ApplyOverrides(GameObject& object, const json& overrides, const std::string& objectPath, bool isChild) {
  for (const auto& [key, value] : overrides.items()) {
    const bool known = kObjectValueKeys.count(key) || key == "components" || (!isChild && key == "children");
    if (!known)
      Fail(objectPath, "overrides." + key,
           isChild ? "unknown key (a child override has name, tag, layer, active, position, rotation, scale, components)"
                   : "unknown key (overrides have name, tag, layer, active, position, rotation, scale, components, children)");
  }
  // Children are found by their template paths before anything is renamed.
  std::vector<std::pair<GameObject*, const json*>> childOverrides;
  std::vector<std::string> childPaths;
  if (overrides.contains("children")) {
    const json& children = overrides["children"];
    if (!children.is_object()) Fail(objectPath, "overrides.children", "expected an object of child paths, got " + Describe(children));
    for (const auto& [childPath, childValues] : children.items()) {
      Transform* child = object.transform().Find(childPath);
      if (!child) Fail(objectPath, "overrides.children", "the prefab has no child '" + childPath + "'");
      if (!childValues.is_object())
        Fail(JoinPath(objectPath, childPath), "overrides", "expected an object, got " + Describe(childValues));
      childOverrides.emplace_back(&child->gameObject(), &childValues);
      childPaths.push_back(JoinPath(objectPath, childPath));
    }
  }
  ApplyObjectValues(object, overrides, objectPath);
  if (overrides.contains("components")) {
    const json& components = overrides["components"];
    if (!components.is_object())
      Fail(objectPath, "overrides.components", "expected an object of component types, got " + Describe(components));
    for (const auto& [key, fields] : components.items()) {
      auto [typeName, occurrence] = SplitComponentKey(key);
      if (occurrence < 0) Fail(objectPath, "overrides.components", "bad component key \"" + key + "\" (use Type or Type#2)");
      const TypeInfo* info = TypeRegistry::Global().Find(typeName);
      if (!info) Fail(objectPath, "overrides.components", "unknown component type \"" + typeName + "\"");
      if (!fields.is_object()) Fail(objectPath, info->name, "expected an object of field values, got " + Describe(fields));
      Component* target = nullptr;
      // Exact types are compared, so a component of a derived class does not count as its base.
      // For "Spinner#2" occurrence is 1: the first Spinner only raises seen from 0 to 1, and the
      // second is taken.
      int seen = 0;
      for (const auto& component : object.components())
        if (std::type_index(typeid(*component)) == info->type && seen++ == occurrence) target = component.get();
      if (!target) Fail(objectPath, "overrides.components", "the prefab's object has no component " + key);
      pending_.push_back(PendingFields{target, objectPath, info->name, &fields});
    }
  }
  for (std::size_t i = 0; i < childOverrides.size(); ++i)
    ApplyOverrides(*childOverrides[i].first, *childOverrides[i].second, childPaths[i], true);
}

// Keys without a branch, such as components or id, are passed over: the callers have already
// refused unknown keys and handle those themselves. key lives outside the loop so that the handler
// can name the value that was wrong.
void SceneBuilder::ApplyObjectValues(GameObject& object, const json& values, const std::string& objectPath) {
  std::string key;
  try {
    for (const auto& [name, value] : values.items()) {
      key = name;
      if (name == "name") {
        if (!value.is_string()) throw FieldProblem("expected a string, got " + Describe(value));
        object.SetName(value.get<std::string>());
      } else if (name == "tag") {
        if (!value.is_string()) throw FieldProblem("expected a string, got " + Describe(value));
        object.SetTag(value.get<std::string>());
      } else if (name == "layer") {
        // Integers only, so 3.0 is refused. The range is tested as long long before the value is
        // narrowed to int; otherwise 4294967297 could pass as layer 1.
        if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 31)
          throw FieldProblem("expected a layer number 0..31, got " + Describe(value));
        object.SetLayer(value.get<int>());
      } else if (name == "active") {
        if (!value.is_boolean()) throw FieldProblem("expected true or false, got " + Describe(value));
        object.SetActive(value.get<bool>());
      } else if (name == "position") {
        object.transform().SetLocalPosition(ReadVector3(value));
      } else if (name == "rotation") {
        object.transform().SetLocalRotation(QuatFromEulerDegrees(ReadVector3(value)));
      } else if (name == "scale") {
        object.transform().SetLocalScale(ReadVector3(value));
      }
    }
  } catch (const FieldProblem& problem) {
    Fail(objectPath, key, problem.what());
  }
}

void SceneBuilder::AddComponents(GameObject& object, const json& list, const std::string& objectPath) {
  if (!list.is_array()) Fail(objectPath, "components", "expected a list of components, got " + Describe(list));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& entry = list[i];
    const std::string where = "components[" + std::to_string(i) + "]";
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
      Fail(objectPath, where, "expected {\"type\": \"TypeName\", ...}, got " + Describe(entry));
    for (const auto& [key, value] : entry.items())
      if (key != "type" && key != "enabled" && key != "fields")
        Fail(objectPath, where + "." + key, "unknown key (a component has type, enabled, fields)");
    const std::string typeName = entry["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Global().Find(typeName);
    if (!info) Fail(objectPath, where, "unknown component type \"" + typeName + "\"");
    if (!info->create) Fail(objectPath, where, "component type " + typeName + " cannot be created from a file (no default constructor)");
    if (entry.contains("enabled") && !entry["enabled"].is_boolean())
      Fail(objectPath, typeName + ".enabled", "expected true or false, got " + Describe(entry["enabled"]));
    if (entry.contains("fields") && !entry["fields"].is_object())
      Fail(objectPath, typeName + ".fields", "expected an object of field values, got " + Describe(entry["fields"]));
    Component* component = object.AddComponent(info->create());
    if (entry.contains("enabled")) component->SetEnabled(entry["enabled"].get<bool>());
    // Fields wait for the second pass because they may name an id that appears later in the file.
    // The pointer leads into the document itself, not to a copy.
    if (entry.contains("fields")) pending_.push_back(PendingFields{component, objectPath, typeName, &entry["fields"]});
  }
}

void SceneBuilder::NoteId(const json& entry, GameObject& object, const std::string& objectPath) {
  if (!entry.contains("id")) return;
  const json& id = entry["id"];
  if (!id.is_string() || id.get<std::string>().empty()) Fail(objectPath, "id", "expected a non-empty string, got " + Describe(id));
  if (!ids_.emplace(id.get<std::string>(), Handle<GameObject>(&object)).second)
    Fail(objectPath, "id", "the id \"" + id.get<std::string>() + "\" is used twice in this file");
}

void SceneBuilder::CountObjects(std::size_t objects, std::size_t levels, const std::string& objectPath,
                                const std::string& prefab) {
  // The subtractions cannot wrap: objectsBuilt_ grows only by amounts that passed this test, and
  // level_ reaches kMaxLevels at most, since an object is counted before its children raise the
  // level. With level_ at 250, a prefab of 6 levels fits and one of 7 does not.
  const bool tooMany = objects > kMaxObjects - objectsBuilt_;
  const bool tooDeep = levels > kMaxLevels - level_;
  if (!tooMany && !tooDeep) {
    objectsBuilt_ += objects;
    return;
  }
  const std::string what = tooMany ? "would build more than " + std::to_string(kMaxObjects) + " objects"
                                   : "would nest objects more than " + std::to_string(kMaxLevels) + " levels deep";
  if (prefab.empty()) Fail(objectPath, "", "the file " + what);
  // While a prefab file is being built, the library knows the whole chain of files. For a copy
  // placed directly in a scene, Load has already returned and loading_ is empty, so the chain is
  // just this file and the prefab.
  const std::string chain = library_.building() ? library_.ChainTo(prefab) : file_ + " -> " + prefab;
  Fail(objectPath, "prefab", "this copy of " + prefab + " " + what + " (prefabs copied within each other: " + chain + ")");
}

// Prefab and PrefabOnFirstUse make the same test but throw FieldProblem, to which SetPendingFields
// adds the object and field.
void SceneBuilder::CheckReference(const std::string& reference, const std::string& objectPath, const std::string& field) const {
  if (const std::string problem = Assets::ReferenceProblem(reference); !problem.empty()) Fail(objectPath, field, "the prefab " + problem);
}

void SceneBuilder::SetPendingFields() {
  // A field may load further prefab files during this loop; those get builders of their own, so
  // pending_ does not change while it is walked.
  for (const PendingFields& pending : pending_) {
    const TypeInfo* info = TypeRegistry::Global().FindFor(*pending.component);
    for (const auto& [fieldName, value] : pending.fields->items()) {
      const std::string label = pending.typeName + "." + fieldName;
      const FieldInfo* field = info->FindField(fieldName);
      if (!field) Fail(pending.objectPath, label, "unknown field of " + pending.typeName);
      // Set before ReadField, because Prefab and PrefabOnFirstUse pass it on as the place that
      // asked for the prefab.
      currentContext_ = "object '" + pending.objectPath + "', field '" + label + "'";
      try {
        ReadField(*field, *pending.component, value, *this);
      } catch (const FieldProblem& problem) {
        // A problem in a list carries the index of its element, so element 2 of "Spawner.items" is
        // reported as "Spawner.items[2]".
        Fail(pending.objectPath, problem.element >= 0 ? label + "[" + std::to_string(problem.element) + "]" : label,
             problem.what());
      }
    }
  }
  pending_.clear();
}

// An unknown id gives null, not an error. The answer is complete only in the second pass, when all
// entries have been noted.
GameObject* SceneBuilder::ObjectById(const std::string& id) {
  auto found = ids_.find(id);
  return found == ids_.end() ? nullptr : found->second.get();
}

// Loads the prefab at once. If its file is still being built, as when a prefab's field names the
// prefab itself, the result is the unfinished root.
GameObject* SceneBuilder::Prefab(const std::string& path) {
  if (const std::string problem = Assets::ReferenceProblem(path); !problem.empty()) throw FieldProblem("the prefab " + problem);
  return library_.Load(path, PrefabLibrary::Use::Reference, file_ + ", " + currentContext_, file_);
}

TemplateRef SceneBuilder::PrefabOnFirstUse(const std::string& path) {
  if (const std::string problem = Assets::ReferenceProblem(path); !problem.empty()) throw FieldProblem("the prefab " + problem);
  if (GameObject* built = library_.Find(path)) return TemplateRef(built);
  // Nothing is loaded yet, so the place that asked is put into words now: currentContext_ will
  // have moved on by the first use. A bad reference has already failed above, while the file is
  // still being built.
  return TemplateRef(library_, path, file_ + ", " + currentContext_, file_);
}

}  // namespace engine::scenefile
