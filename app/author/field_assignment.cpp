/*
 * Turns one field=value text into a value on a live component. AssignField splits the text and
 * looks the field up, ValueJson converts the value to the JSON a scene file would hold, the limit
 * table is consulted, and the engine's ReadField stores it, with PathReferences there to resolve
 * objects and prefabs. Going through the scene codec means that command-line values need no second
 * set of setters. Value problems found on the way are rethrown with the object and field in front.
 */
#include "app/author/field_assignment.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/prefab_library.h"
#include "engine/scene/scene_error.h"

namespace author {
namespace {

using json = engine::SceneJson;

struct Limit {
  const char* type;
  const char* field;
  float low, high;
};
// The editing tools hold these fractions within 0..1.
constexpr Limit kLimits[] = {
    {"MultiColorCylinder", "greenPercentFrom", 0.0f, 1.0f},
    {"MultiColorCylinder", "greenPercentTo", 0.0f, 1.0f},
    {"MultiGroupScript", "greenPercentFrom", 0.0f, 1.0f},
    {"MultiGroupScript", "greenPercentTo", 0.0f, 1.0f},
};

// Resolves the references of one assignment: object paths of the file, prefab files.
class PathReferences : public engine::scenefile::ReferenceSource {
 public:
  // Keeps a reference to the caller's list, so it must not outlive it; AssignField creates one for
  // a single read.
  explicit PathReferences(const std::vector<engine::GameObject*>& roots) : roots_(roots) {}
  engine::GameObject* ObjectById(const std::string& id) override { return FindByPath(roots_, id); }
  engine::GameObject* Prefab(const std::string& path) override {
    return engine::World::Current().GetSystem<engine::PrefabLibrary>().Load(path);
  }

 private:
  const std::vector<engine::GameObject*>& roots_;
};

bool ParseFloat(const std::string& text, float& value) {
  const char* begin = text.data();
  // std::from_chars takes a minus sign but no plus, so a leading plus is skipped: +0.5 reads as
  // 0.5.
  if (!text.empty() && text.front() == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  // The whole text must be used up, which refuses 0.5x, and the finite check refuses inf and nan,
  // which from_chars accepts.
  return error == std::errc() && end == text.data() + text.size() && begin != end && std::isfinite(value);
}

json NumberList(const std::string& text, const std::string& shape) {
  std::string inner = text;
  // The brackets are optional: [1, 2, 3] and 1,2,3 give the same list.
  if (inner.size() >= 2 && inner.front() == '[' && inner.back() == ']') inner = inner.substr(1, inner.size() - 2);
  json list = json::array();
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = inner.find(',', start);
    std::string part = inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // For a blank part both searches return npos; the first erase empties it and the second has
    // nothing to remove. ParseFloat refuses empty text, so 1,,3 and a trailing comma are errors.
    part.erase(0, part.find_first_not_of(' '));
    part.erase(part.find_last_not_of(' ') + 1);
    float value = 0.0f;
    if (!ParseFloat(part, value)) throw engine::scenefile::FieldProblem("expected " + shape + ", got \"" + text + "\"");
    list.push_back(engine::scenefile::FloatJson(value));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return list;
}

// The scene-file form of the command-line text, for the codec to read.
json ValueJson(const engine::FieldInfo& field, const std::string& text) {
  using engine::FieldKind;
  using engine::scenefile::FieldProblem;
  if (field.isList) {
    // The false argument makes the parser return a discarded value instead of throwing, so bad
    // JSON gets the same message as JSON that is not an array.
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) throw FieldProblem("a list is given in its scene-file form, [ ... ]; got \"" + text + "\"");
    return parsed;
  }
  // An empty value counts as null for references, so target= clears one. Strings do not look at
  // this: there the word null is plain text.
  const bool none = text == "null" || text.empty();
  switch (field.kind) {
    case FieldKind::Int: {
      long long value = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      // from_chars stops at the first character it cannot use: 3.5 yields 3 with .5 left over, so
      // the end check refuses it rather than dropping the fraction.
      if (error != std::errc() || end != text.data() + text.size() || text.empty())
        throw FieldProblem("expected an integer, got \"" + text + "\"");
      return value;
    }
    case FieldKind::Float: {
      float value = 0.0f;
      if (!ParseFloat(text, value)) throw FieldProblem("expected a finite number, got \"" + text + "\"");
      return engine::scenefile::FloatJson(value);
    }
    case FieldKind::Bool:
      if (text == "true") return true;
      if (text == "false") return false;
      throw FieldProblem("expected true or false, got \"" + text + "\"");
    case FieldKind::String: return text;
    case FieldKind::Vector2: return NumberList(text, "x,y");
    case FieldKind::Vector3: return NumberList(text, "x,y,z");
    case FieldKind::Vector4: return NumberList(text, "x,y,z,w");
    case FieldKind::Color: return NumberList(text, "r,g,b or r,g,b,a");
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::TemplateRef:
      if (none) return nullptr;
      if (text.ends_with(".json")) return json{{"prefab", text}};
      return json{{"ref", text}};
    case FieldKind::AssetRef: {
      if (none) return nullptr;
      std::string path = text;
      // Materials are also named by resource path; files name them by their file.
      if (field.targetType == typeid(engine::Material)) {
        // CollectableMats/CollectableDestroyMat becomes
        // materials/CollectableMats/CollectableDestroyMat.json; a name that already has the prefix
        // or the ending does not get it twice.
        if (!path.starts_with("materials/")) path = "materials/" + path;
        if (!path.ends_with(".json")) path += ".json";
      }
      return json{{"asset", path}};
    }
  }
  throw FieldProblem("fields of this kind cannot be set from the command line");
}

}  // namespace

engine::GameObject* FindByPath(const std::vector<engine::GameObject*>& roots, const std::string& path) {
  const std::size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  for (engine::GameObject* root : roots) {
    // Level/Row splits into the root name Level and the rest Row. When the rest is not found, the
    // search goes on, as another root may have the same name.
    if (!root || root->name() != first) continue;
    if (slash == std::string::npos) return root;
    if (engine::Transform* found = root->transform().Find(path.substr(slash + 1))) return &found->gameObject();
  }
  // Root names are tried first, so a path such as Row falls through to here and is looked up below
  // the single root.
  if (roots.size() == 1 && roots.front())
    if (engine::Transform* found = roots.front()->transform().Find(path)) return &found->gameObject();
  return nullptr;
}

void AssignField(engine::Component& component, const engine::TypeInfo& type, const std::string& objectPath,
                 const std::string& assignment, const std::vector<engine::GameObject*>& roots) {
  // The first equals sign splits, so name=a=b sets the field name to a=b; an empty field name is
  // refused.
  const std::size_t equals = assignment.find('=');
  if (equals == std::string::npos || equals == 0)
    throw std::runtime_error("object '" + objectPath + "': --set takes field=value, got \"" + assignment + "\"");
  const std::string name = assignment.substr(0, equals);
  const std::string text = assignment.substr(equals + 1);
  const engine::FieldInfo* field = type.FindField(name);
  if (!field) {
    std::string known;
    for (const engine::FieldInfo& each : type.fields) known += (known.empty() ? "" : ", ") + each.name;
    throw std::runtime_error("object '" + objectPath + "': " + type.name + " has no field '" + name + "' (its fields: " +
                             (known.empty() ? "none" : known) + ")");
  }
  const std::string label = "object '" + objectPath + "', field '" + type.name + "." + name + "': ";
  try {
    const json value = ValueJson(*field, text);
    for (const Limit& limit : kLimits)
      if (type.name == limit.type && name == limit.field) {
        const float number = value.get<float>();
        // A value of 1.2 for a 0..1 field fails here, before ReadField touches the component.
        if (!(number >= limit.low && number <= limit.high))
          throw engine::scenefile::FieldProblem(text + " is outside " + engine::scenefile::FloatJson(limit.low).dump() + ".." +
                                                engine::scenefile::FloatJson(limit.high).dump());
      }
    PathReferences references(roots);
    engine::scenefile::ReadField(*field, component, value, references);
  } catch (const engine::scenefile::FieldProblem& problem) {
    throw std::runtime_error(label + problem.what());
  } catch (const engine::SceneError& error) {
    throw std::runtime_error(label + error.what());
  }
}

}  // namespace author
