// Writing objects back to the file forms of scene_file.h.
//
// Copies of prefab templates are written as instances with overrides when the copy still has the
// template's shape (same children and component types) and nothing outside refers into it; any
// other object is written in full. Which objects are instances is settled by trying: a reference
// that lands inside an instance turns that instance into a full object and the write starts over.

#include <cmath>
#include <map>
#include <set>

#include "engine/scene/field_codec.h"
#include "engine/scene/prefab_instance.h"
#include "engine/scene/prefab_library.h"
#include "engine/scene/scene_file.h"

namespace engine {
namespace {

using json = engine::SceneJson;
using scenefile::FieldProblem;
using scenefile::FloatJson;

// Leaves out the PrefabInstance marker, since an instance entry carries its file under "prefab".
// SameShape and Differences both match components by index in this filtered list, so they must
// keep using the same filter.
std::vector<Component*> SavedComponents(const GameObject& object) {
  std::vector<Component*> saved;
  for (const auto& component : object.components())
    if (!dynamic_cast<PrefabInstance*>(component.get())) saved.push_back(component.get());
  return saved;
}

// The error's file part stays empty, because the writer does not know where the JSON will go.
const TypeInfo& InfoOf(const Component& component, const std::string& objectName) {
  const TypeInfo* info = TypeRegistry::Global().FindFor(component);
  if (!info)
    throw SceneError("", objectName, "", std::string("component ") + typeid(component).name() + " is not registered and cannot be written");
  return *info;
}

// Compares children and components by position, not by name, so a renamed child still counts as
// the same shape and becomes a "name" override, while reordered components of different types do
// not match. The enabled flag of a component counts as shape because component overrides hold
// field values only.
bool SameShape(const GameObject& copy, const GameObject& original) {
  const std::vector<Component*> copyComponents = SavedComponents(copy);
  const std::vector<Component*> originalComponents = SavedComponents(original);
  if (copyComponents.size() != originalComponents.size()) return false;
  for (std::size_t i = 0; i < copyComponents.size(); ++i)
    if (typeid(*copyComponents[i]) != typeid(*originalComponents[i]) ||
        copyComponents[i]->enabled() != originalComponents[i]->enabled())
      return false;
  const auto& copyChildren = copy.transform().children();
  const auto& originalChildren = original.transform().children();
  if (copyChildren.size() != originalChildren.size()) return false;
  for (std::size_t i = 0; i < copyChildren.size(); ++i)
    if (!SameShape(copyChildren[i]->gameObject(), originalChildren[i]->gameObject())) return false;
  return true;
}

// Pre-order pairs of an object tree and a tree of the same shape.
using Pairs = std::vector<std::pair<GameObject*, const GameObject*>>;
// Needs trees that passed SameShape: the copy's child count is used to index the original's
// children. The first pair is the two roots themselves, so callers that want only descendants
// start at 1.
void PairUp(GameObject& copy, const GameObject& original, Pairs& pairs) {
  pairs.emplace_back(&copy, &original);
  const auto& copyChildren = copy.transform().children();
  const auto& originalChildren = original.transform().children();
  for (std::size_t i = 0; i < copyChildren.size(); ++i) PairUp(copyChildren[i]->gameObject(), originalChildren[i]->gameObject(), pairs);
}

// Walks up from the descendant and puts each name in front, leaving out the root's own: for
// Level/Row/Cube below Level the result is "Row/Cube", and for the root itself it is empty.
std::string PathBelow(const GameObject& root, const GameObject& descendant) {
  std::string path;
  for (const Transform* current = &descendant.transform(); current && &current->gameObject() != &root; current = current->parent())
    path = path.empty() ? current->gameObject().name() : current->gameObject().name() + "/" + path;
  return path;
}

json EulerJson(const glm::quat& rotation) {
  glm::vec3 degrees = EulerDegreesFromQuat(rotation);
  // Angles a hair away from a whole degree are float noise of the quaternion round trip.
  for (int i = 0; i < 3; ++i) {
    // For example 89.9996 becomes 90, and 359.9996 rounds to 360 and is then written as 0, while
    // 45.5 stays as it is.
    const float whole = std::round(degrees[i]);
    if (std::abs(degrees[i] - whole) < 1e-3f) degrees[i] = whole == 360.0f ? 0.0f : whole;
  }
  return json::array({FloatJson(degrees.x), FloatJson(degrees.y), FloatJson(degrees.z)});
}

json Vector3Json(const glm::vec3& value) { return json::array({FloatJson(value.x), FloatJson(value.y), FloatJson(value.z)}); }

// Names objects by their place in a tree ({"local": [child indices]}) or, outside it, by identity.
// Two fields whose references are equal under this naming point at corresponding objects.
class ShapeNamer : public scenefile::ReferenceNamer {
 public:
  explicit ShapeNamer(const GameObject& root) : root_(root) {}
  json NameObject(const GameObject& target) override {
    // The second child's first child gives [1, 0] and the root itself gives []. The walk goes
    // upwards, so each index is inserted at the front.
    json indices = json::array();
    for (const Transform* current = &target.transform(); current; current = current->parent()) {
      if (&current->gameObject() == &root_) return json{{"local", indices}};
      indices.insert(indices.begin(), current->GetSiblingIndex());
    }
    // The walk passed the top without meeting the root, so the target lies outside the tree. Index
    // and generation together make two such names equal only for the same object.
    const HandleTable::Id id = target.handleId();
    return json{{"object", {id.index, id.generation}}};
  }

 private:
  const GameObject& root_;
};

// Plan gives every object an id and picks the instances, then Emit makes the JSON, asking
// NameObject for each reference on the way. The tables hold raw pointers, so the objects must stay
// alive and unchanged until WriteForest returns.
class SceneWriter : public scenefile::ReferenceNamer {
 public:
  json WriteForest(const std::vector<GameObject*>& roots, bool firstRootInFull) {
    for (;;) {
      try {
        Plan(roots, firstRootInFull);
        referenced_.clear();
        collecting_ = true;
        Emit(roots);  // learns which objects are referenced, so the real pass writes their ids
        collecting_ = false;
        return Emit(roots);
      } catch (const Restart& restart) {
        // forcedFull_ outlives Plan, so this object is never planned as an instance again. Each
        // restart adds one more object of a finite forest, which is why the loop ends.
        forcedFull_.insert(restart.instance);
      }
    }
  }

  json NameObject(const GameObject& target) override {
    // Written objects are tried first, so a template that is being saved refers to its own root by
    // "ref" and not by "prefab".
    if (ids_.count(&target)) {
      // An object below an instance has no entry that could carry an id. The instance root has
      // one, so a reference to it is fine.
      if (auto inside = insideInstance_.find(&target); inside != insideInstance_.end()) throw Restart{inside->second};
      referenced_.insert(&target);
      return json{{"ref", ids_.at(&target)}};
    }
    // Only a template's root can be named by file, and only when the library gives back this very
    // object for the marker's path.
    if (target.isTemplate() && !target.transform().parent())
      if (auto* marker = target.GetComponent<PrefabInstance>())
        if (auto* library = target.world().FindSystem<PrefabLibrary>(); library && library->Find(marker->prefab) == &target)
          return json{{"prefab", marker->prefab}};
    throw FieldProblem("refers to '" + target.name() + "', which is neither among the written objects nor a prefab template");
  }

 private:
  // Used as control flow: the FieldProblem handler in WriteOneField does not match it, so it
  // passes up to WriteForest.
  struct Restart {
    const GameObject* instance;
  };

  // Clears everything from the last attempt except forcedFull_. One usedIds set serves all roots,
  // which keeps ids unique across the whole file.
  void Plan(const std::vector<GameObject*>& roots, bool firstRootInFull) {
    instanceOf_.clear();
    insideInstance_.clear();
    ids_.clear();
    nextSuffix_.clear();
    std::set<std::string> usedIds;
    for (std::size_t i = 0; i < roots.size(); ++i) PlanObject(*roots[i], "", firstRootInFull && i == 0, usedIds);
  }

  // The object's path, with "#2", "#3", ... for later objects of the same path.
  std::string UniqueId(const std::string& path, std::set<std::string>& usedIds) {
    // The first "Row" keeps its path, the second gets max(0, 1) + 1 = 2 and so "Row#2", the third
    // "Row#3". If an object actually named "Row#2" took that id already, the insert fails and the
    // count moves on.
    int& suffix = nextSuffix_[path];
    std::string id = path;
    while (!usedIds.insert(id).second) id = path + "#" + std::to_string(suffix = std::max(suffix, 1) + 1);
    return id;
  }

  void PlanObject(GameObject& object, const std::string& parentPath, bool inFull, std::set<std::string>& usedIds) {
    const std::string path = parentPath.empty() ? object.name() : parentPath + "/" + object.name();
    // Every object gets an id, referenced or not, because error messages use it to name the
    // object.
    ids_[&object] = UniqueId(path, usedIds);

    if (!inFull && !forcedFull_.count(&object))
      if (const GameObject* original = TemplateOf(object)) {
        instanceOf_[&object] = original;
        Pairs pairs;
        PairUp(object, *original, pairs);
        // Starts at 1 to skip the instance root, which may be referred to.
        for (std::size_t i = 1; i < pairs.size(); ++i) insideInstance_[pairs[i].first] = &object;
        for (Transform* child : object.transform().children()) PlanDescendantIds(child->gameObject(), path, usedIds);
        return;
      }
    // Children are planned with inFull false, so an object written in full can still hold prefab
    // instances below it.
    for (Transform* child : object.transform().children()) PlanObject(child->gameObject(), path, false, usedIds);
  }

  // Descendants of an instance need ids although they get no entry: NameObject then knows them as
  // part of the forest and restarts instead of reporting a reference to nothing. Nested instances
  // are not looked for here, as the outer one covers them with its overrides.
  void PlanDescendantIds(GameObject& object, const std::string& parentPath, std::set<std::string>& usedIds) {
    const std::string path = parentPath + "/" + object.name();
    ids_[&object] = UniqueId(path, usedIds);
    for (Transform* child : object.transform().children()) PlanDescendantIds(child->gameObject(), path, usedIds);
  }

  // The template this object is an unchanged-in-shape copy of, or null.
  static const GameObject* TemplateOf(GameObject& object) {
    auto* marker = object.GetComponent<PrefabInstance>();
    if (!marker || marker->prefab.empty()) return nullptr;
    const GameObject* original = nullptr;
    try {
      original = object.world().GetSystem<PrefabLibrary>().Load(marker->prefab);
    } catch (const SceneError&) {
      return nullptr;  // the prefab file is gone or broken: keep the object's values in full
    }
    // A template carries a marker naming its own file, so without the identity test it would be
    // written as an instance of itself.
    if (!original || original == &object || !SameShape(object, *original)) return nullptr;
    return original;
  }

  json Emit(const std::vector<GameObject*>& roots) {
    json objects = json::array();
    for (GameObject* root : roots) objects.push_back(EmitObject(*root));
    return objects;
  }

  json EmitObject(GameObject& object) {
    if (auto found = instanceOf_.find(&object); found != instanceOf_.end()) return EmitInstance(object, *found->second);
    json entry = json::object();
    // The id is written only when something refers to the object, which is known for certain only
    // after the first pass.
    if (referenced_.count(&object) && !collecting_) entry["id"] = ids_.at(&object);
    entry["name"] = object.name();
    // Values left out here and below are the ones the file format takes as defaults.
    if (object.tag() != "Untagged") entry["tag"] = object.tag();
    if (object.layer() != 0) entry["layer"] = object.layer();
    if (!object.activeSelf()) entry["active"] = false;
    const Transform& placement = object.transform();
    if (placement.localPosition() != glm::vec3(0.0f)) entry["position"] = Vector3Json(placement.localPosition());
    // The comparison is by component, so a quaternion of (-1, 0, 0, 0), though the same rotation,
    // is still written.
    if (placement.localRotation() != glm::quat(1, 0, 0, 0)) entry["rotation"] = EulerJson(placement.localRotation());
    if (placement.localScale() != glm::vec3(1.0f)) entry["scale"] = Vector3Json(placement.localScale());
    json components = json::array();
    for (Component* component : SavedComponents(object)) {
      const TypeInfo& info = InfoOf(*component, ids_.at(&object));
      json written{{"type", info.name}};
      if (!component->enabled()) written["enabled"] = false;
      json fields = json::object();
      // All registered fields are written, since there is no template here to leave equal values
      // to.
      for (const FieldInfo& field : info.fields) fields[field.name] = WriteOneField(field, *component, object, info);
      if (!fields.empty()) written["fields"] = std::move(fields);
      components.push_back(std::move(written));
    }
    if (!components.empty()) entry["components"] = std::move(components);
    json children = json::array();
    for (Transform* child : placement.children()) children.push_back(EmitObject(child->gameObject()));
    if (!children.empty()) entry["children"] = std::move(children);
    return entry;
  }

  json EmitInstance(GameObject& object, const GameObject& original) {
    json entry{{"prefab", object.GetComponent<PrefabInstance>()->prefab}};
    if (referenced_.count(&object) && !collecting_) entry["id"] = ids_.at(&object);
    Pairs pairs;
    PairUp(object, original, pairs);
    json overrides = Differences(object, original, object, original);
    json children = json::object();
    for (std::size_t i = 1; i < pairs.size(); ++i) {
      json childOverrides = Differences(*pairs[i].first, *pairs[i].second, object, original);
      if (childOverrides.empty()) continue;
      // The path uses the template's names, because overrides are looked up there: a child "Body"
      // renamed "Torso" in the copy is written as "Body" with a "name" override.
      const std::string path = PathBelow(original, *pairs[i].second);
      Transform* found = original.transform().Find(path);
      // With two siblings called "Blade", Find can return only one of them. An override for the
      // other would land on the wrong object, so the whole instance is written in full.
      if (!found || &found->gameObject() != pairs[i].second) throw Restart{&object};  // path is ambiguous
      children[path] = std::move(childOverrides);
    }
    if (!children.empty()) overrides["children"] = std::move(children);
    if (!overrides.empty()) entry["overrides"] = std::move(overrides);
    return entry;
  }

  // The values of `copy` that differ from `original`, as overrides.
  json Differences(GameObject& copy, const GameObject& original, const GameObject& copyRoot, const GameObject& originalRoot) {
    json overrides = json::object();
    if (copy.name() != original.name()) overrides["name"] = copy.name();
    if (copy.tag() != original.tag()) overrides["tag"] = copy.tag();
    if (copy.layer() != original.layer()) overrides["layer"] = copy.layer();
    if (copy.activeSelf() != original.activeSelf()) overrides["active"] = copy.activeSelf();
    const Transform& a = copy.transform();
    const Transform& b = original.transform();
    if (a.localPosition() != b.localPosition()) overrides["position"] = Vector3Json(a.localPosition());
    if (a.localRotation() != b.localRotation()) overrides["rotation"] = EulerJson(a.localRotation());
    if (a.localScale() != b.localScale()) overrides["scale"] = Vector3Json(a.localScale());

    const std::vector<Component*> copyComponents = SavedComponents(copy);
    const std::vector<Component*> originalComponents = SavedComponents(original);
    json components = json::object();
    std::map<std::string, int> occurrences;
    for (std::size_t i = 0; i < copyComponents.size(); ++i) {
      const TypeInfo& info = InfoOf(*copyComponents[i], ids_.at(&copy));
      const int occurrence = ++occurrences[info.name];
      json fields = json::object();
      for (const FieldInfo& field : info.fields) {
        // Each side is named relative to its own root. If both fields point at their own first
        // child, both give {"local": [0]} and no override is written, although the objects differ.
        ShapeNamer copyNames(copyRoot);
        ShapeNamer originalNames(originalRoot);
        if (scenefile::WriteField(field, *copyComponents[i], copyNames) ==
            scenefile::WriteField(field, *originalComponents[i], originalNames))
          continue;
        // Written again with the real names, since the shape names serve only for comparing. If
        // the changed reference points below an instance, this throws Restart.
        fields[field.name] = WriteOneField(field, *copyComponents[i], copy, info);
      }
      // The first Spinner is keyed "Spinner" and the second "Spinner#2". The count includes
      // components without differences, so the number stays right when only the second one
      // changed.
      if (!fields.empty()) components[occurrence == 1 ? info.name : info.name + "#" + std::to_string(occurrence)] = std::move(fields);
    }
    if (!components.empty()) overrides["components"] = std::move(components);
    return overrides;
  }

  json WriteOneField(const FieldInfo& field, Component& component, const GameObject& object, const TypeInfo& info) {
    try {
      return scenefile::WriteField(field, component, *this);
    } catch (const FieldProblem& problem) {
      // A negative element means the problem concerns the field as a whole, so no index is added.
      const std::string label = info.name + "." + field.name + (problem.element >= 0 ? "[" + std::to_string(problem.element) + "]" : "");
      throw SceneError("", ids_.at(&object), label, problem.what());
    }
  }

  std::set<const GameObject*> forcedFull_;
  std::map<const GameObject*, const GameObject*> instanceOf_;      // instance root -> its template
  std::map<const GameObject*, const GameObject*> insideInstance_;  // object below an instance -> the instance
  // Also serves as the test for whether an object belongs to the written forest.
  std::map<const GameObject*, std::string> ids_;
  std::map<std::string, int> nextSuffix_;  // last suffix given per path
  std::set<const GameObject*> referenced_;
  bool collecting_ = false;
};

}  // namespace

json SaveObjects(const std::vector<GameObject*>& roots) {
  SceneWriter writer;
  return json{{"objects", writer.WriteForest(roots, false)}};
}

json SaveScene(World& world, int sceneIndex) { return SaveObjects(world.RootObjects(sceneIndex)); }

// The root is forced in full because a prefab file may not hold an instance at its top.
// WriteForest returns a list, here with one entry, which is taken out.
json SaveObject(GameObject& root) {
  SceneWriter writer;
  return writer.WriteForest({&root}, true).at(0);
}

}  // namespace engine
