/*
 * Converts registered component fields to and from JSON. ReadField and WriteField find the field's
 * address in the component, then hand it, or each list element in turn, to ReadElement or
 * WriteElement, which switch on the field's kind and treat the untyped pointer as that kind's C++
 * type. References go through the caller's ReferenceSource or ReferenceNamer, so this code needs
 * no knowledge of the file around the value. Bad values raise FieldProblem, and the list loops add
 * the element index to it.
 */
#include "engine/scene/field_codec.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/float_text.h"
#include "engine/core/game_object.h"

namespace engine::scenefile {
namespace {

using json = engine::SceneJson;

// The registered name of a component reference's target type, for messages.
std::string TargetName(const FieldInfo& field) {
  // An explicit target name wins, then the registry's name; the raw type_index name is the last
  // resort, so a message can be made even for an unregistered type.
  if (!field.targetName.empty()) return field.targetName;
  if (const TypeInfo* info = TypeRegistry::Global().Find(field.targetType)) return info->name;
  return field.targetType.name();
}

// Demands exactly N elements: [1, 2] for a vec3 is refused, not padded with zeros. A bad component
// is reported with the same expected form, such as "[x, y, z]".
template <int N>
glm::vec<N, float> ReadVector(const json& value, const char* expected) {
  if (!value.is_array() || value.size() != N)
    throw FieldProblem(std::string("expected ") + expected + ", got " + Describe(value));
  glm::vec<N, float> result(0.0f);
  for (int i = 0; i < N; ++i) result[i] = ReadNumber(value[i], expected);
  return result;
}

template <int N>
json WriteVector(const glm::vec<N, float>& vector) {
  json array = json::array();
  for (int i = 0; i < N; ++i) array.push_back(FloatJson(vector[i]));
  return array;
}

// The object a reference value names: {"ref": id} or {"prefab": path}.
GameObject* ReferencedObject(const json& value, ReferenceSource& references, bool allowComponentKeys) {
  // Null is refused here too, so callers that allow it must handle it before calling.
  if (!value.is_object()) throw FieldProblem("expected null, {\"ref\": id} or {\"prefab\": path}, got " + Describe(value));
  for (const auto& [key, item] : value.items()) {
    // "component" and "index" mean something only to ReferencedComponent; for a plain object
    // reference they are reported as unknown, so a misplaced or misspelt key is not silently
    // ignored.
    const bool known = key == "ref" || key == "prefab" || (allowComponentKeys && (key == "component" || key == "index"));
    if (!known) throw FieldProblem("unknown key \"" + key + "\" in a reference");
  }
  const bool byId = value.contains("ref");
  const bool byPrefab = value.contains("prefab");
  // Equal flags mean that both keys are present or neither is, and either case is refused.
  if (byId == byPrefab) throw FieldProblem("a reference names either \"ref\" or \"prefab\", got " + Describe(value));
  const json& name = byId ? value["ref"] : value["prefab"];
  if (!name.is_string() || name.get<std::string>().empty())
    throw FieldProblem("expected a non-empty string in " + Describe(value));
  if (byPrefab) return references.Prefab(name.get<std::string>());
  GameObject* target = references.ObjectById(name.get<std::string>());
  if (!target) throw FieldProblem("no object with id \"" + name.get<std::string>() + "\" in this file");
  return target;
}

// A template reference: {"prefab": path} is kept to be built on first use; {"ref": id} names
// an object of the file, as for object references.
TemplateRef ReferencedTemplate(const json& value, ReferenceSource& references) {
  // Only the exact one-key form is deferred. Anything else, including a malformed prefab
  // reference, falls through to ReferencedObject, which resolves {"ref": id} or raises the
  // detailed message.
  if (value.is_object() && value.size() == 1 && value.contains("prefab") && value["prefab"].is_string() &&
      !value["prefab"].get<std::string>().empty())
    return references.PrefabOnFirstUse(value["prefab"].get<std::string>());
  return TemplateRef(ReferencedObject(value, references, false));
}

// Resolves the object first, then walks its components in order and returns the match at position
// "index" (0 when absent). Without "component", whatever the field accepts counts as a match.
Component* ReferencedComponent(const FieldInfo& field, const json& value, ReferenceSource& references) {
  GameObject* object = ReferencedObject(value, references, true);
  const TypeRegistry& registry = TypeRegistry::Global();
  int index = 0;
  if (value.contains("index")) {
    const json& given = value["index"];
    if (!given.is_number_integer() || given.get<long long>() < 0 ||
        given.get<long long>() > std::numeric_limits<int>::max())
      throw FieldProblem("expected a component index of 0 or more, got " + Describe(given));
    index = given.get<int>();
  }
  const TypeInfo* wanted = nullptr;
  if (value.contains("component")) {
    const json& typeName = value["component"];
    if (!typeName.is_string()) throw FieldProblem("expected a component type name, got " + Describe(typeName));
    wanted = registry.Find(typeName.get<std::string>());
    if (!wanted) throw FieldProblem("unknown component type \"" + typeName.get<std::string>() + "\"");
  }
  int seen = 0;
  for (const auto& candidate : object->components()) {
    // A named type is compared with the exact dynamic type, so a component of a derived class does
    // not match its base's name. WriteElement counts by exact type as well, which keeps the
    // written index valid here.
    const bool matches = wanted ? std::type_index(typeid(*candidate)) == wanted->type : field.acceptsTarget(candidate.get());
    if (!matches) continue;
    // Skips the first `index` matches: with index 1, the first match raises seen from 0 to 1 and
    // is passed over, and the second is taken.
    if (seen++ < index) continue;
    // Can fail only when a type was named, since otherwise acceptsTarget has already held for this
    // candidate; that is why wanted can be dereferenced in the message.
    if (!field.acceptsTarget(candidate.get()))
      throw FieldProblem("component " + wanted->name + " does not fit a reference to " + TargetName(field));
    return candidate.get();
  }
  const std::string what = wanted ? wanted->name : TargetName(field);
  throw FieldProblem("object '" + object->name() + "' has no " + (index > 0 ? "component #" + std::to_string(index) + " " : "") +
                     "component " + what);
}

void ReadElement(const FieldInfo& field, void* element, const json& value, ReferenceSource& references) {
  switch (field.kind) {
    case FieldKind::Int: {
      if (!value.is_number_integer()) throw FieldProblem("expected an integer, got " + Describe(value));
      // Large unsigned values are caught before the conversion to long long, which could wrap them
      // into range: 18446744073709551615 would become -1 and pass the check below.
      const bool tooLarge = value.is_number_unsigned() &&
                            value.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max());
      const long long number = tooLarge ? 0 : value.get<long long>();
      if (tooLarge || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw FieldProblem("integer " + Describe(value) + " is out of range");
      *static_cast<int*>(element) = static_cast<int>(number);
      return;
    }
    case FieldKind::Float: *static_cast<float*>(element) = ReadNumber(value, "a number"); return;
    case FieldKind::Bool:
      if (!value.is_boolean()) throw FieldProblem("expected true or false, got " + Describe(value));
      *static_cast<bool*>(element) = value.get<bool>();
      return;
    case FieldKind::String:
      if (!value.is_string()) throw FieldProblem("expected a string, got " + Describe(value));
      *static_cast<std::string*>(element) = value.get<std::string>();
      return;
    case FieldKind::Vector2: *static_cast<glm::vec2*>(element) = ReadVector<2>(value, "[x, y]"); return;
    case FieldKind::Vector3: *static_cast<glm::vec3*>(element) = ReadVector<3>(value, "[x, y, z]"); return;
    case FieldKind::Vector4: *static_cast<glm::vec4*>(element) = ReadVector<4>(value, "[x, y, z, w]"); return;
    case FieldKind::Color: {
      const char* expected = "a colour [r, g, b] or [r, g, b, a]";
      if (!value.is_array() || (value.size() != 3 && value.size() != 4))
        throw FieldProblem(std::string("expected ") + expected + ", got " + Describe(value));
      // Starting from white means that a three-number colour keeps white's alpha.
      Color colour = Color::White();
      for (std::size_t i = 0; i < value.size(); ++i) colour[static_cast<int>(i)] = ReadNumber(value[i], expected);
      *static_cast<Color*>(element) = colour;
      return;
    }
    case FieldKind::ObjectRef: {
      // The field holds a handle id, not a pointer; JSON null stores a default Id.
      HandleTable::Id& id = field.handleId(element);
      id = value.is_null() ? HandleTable::Id{} : ReferencedObject(value, references, false)->handleId();
      return;
    }
    case FieldKind::TemplateRef:
      *static_cast<TemplateRef*>(element) = value.is_null() ? TemplateRef() : ReferencedTemplate(value, references);
      return;
    case FieldKind::ComponentRef: {
      HandleTable::Id& id = field.handleId(element);
      id = value.is_null() ? HandleTable::Id{} : ReferencedComponent(field, value, references)->handleId();
      return;
    }
    case FieldKind::AssetRef: {
      if (value.is_null()) {
        field.setAsset(element, "", nullptr);
        return;
      }
      if (!value.is_object() || value.size() != 1 || !value.contains("asset") || !value["asset"].is_string() ||
          value["asset"].get<std::string>().empty())
        throw FieldProblem("expected null or {\"asset\": path}, got " + Describe(value));
      const std::string path = value["asset"].get<std::string>();
      // The path is checked before Load, so a refused reference never reaches the loader.
      if (const std::string problem = Assets::ReferenceProblem(path); !problem.empty()) throw FieldProblem("the asset " + problem);
      std::shared_ptr<void> asset;
      try {
        asset = Assets::Load(field.targetType, field.targetType.name(), path);
      } catch (const std::exception& error) {
        // Load failures become FieldProblem so that ReadField can add the list index to them.
        throw FieldProblem(error.what());
      }
      // Path and asset are set together, after the load has succeeded; WriteElement later writes
      // the path alone.
      field.setAsset(element, path, std::move(asset));
      return;
    }
  }
}

json WriteElement(const FieldInfo& field, void* element, ReferenceNamer& names) {
  switch (field.kind) {
    case FieldKind::Int: return *static_cast<int*>(element);
    case FieldKind::Float: return FloatJson(*static_cast<float*>(element));
    case FieldKind::Bool: return *static_cast<bool*>(element);
    case FieldKind::String: return *static_cast<std::string*>(element);
    case FieldKind::Vector2: return WriteVector<2>(*static_cast<glm::vec2*>(element));
    case FieldKind::Vector3: return WriteVector<3>(*static_cast<glm::vec3*>(element));
    case FieldKind::Vector4: return WriteVector<4>(*static_cast<glm::vec4*>(element));
    // Writes four numbers even if the colour was read from three.
    case FieldKind::Color: return WriteVector<4>(glm::vec4(*static_cast<Color*>(element)));
    case FieldKind::ObjectRef: {
      auto* target = static_cast<GameObject*>(HandleTable::Resolve(field.handleId(element)));
      // A handle that no longer resolves to an object is written as null.
      return target ? names.NameObject(*target) : json(nullptr);
    }
    case FieldKind::TemplateRef: {
      const auto& reference = *static_cast<TemplateRef*>(element);
      // The path is preferred over the built object, so a template can be written without being
      // built.
      if (!reference.path().empty()) return json{{"prefab", reference.path()}};
      GameObject* target = reference.built();
      return target ? names.NameObject(*target) : json(nullptr);
    }
    case FieldKind::ComponentRef: {
      auto* target = dynamic_cast<Component*>(HandleTable::Resolve(field.handleId(element)));
      if (!target) return nullptr;
      json reference = names.NameObject(target->gameObject());
      const TypeInfo* info = TypeRegistry::Global().FindFor(*target);
      if (!info) throw FieldProblem("refers to a component of an unregistered type");
      reference["component"] = info->name;
      // Counts earlier components of the same exact type. For components A, B, A, the second A
      // gets index 1, since B is not counted.
      int index = 0;
      for (const auto& candidate : target->gameObject().components()) {
        if (candidate.get() == target) break;
        if (std::type_index(typeid(*candidate)) == info->type) ++index;
      }
      // Zero is left out because the reader assumes it.
      if (index > 0) reference["index"] = index;
      return reference;
    }
    case FieldKind::AssetRef: {
      const std::string& path = field.assetPath(element);
      return path.empty() ? json(nullptr) : json{{"asset", path}};
    }
  }
  return nullptr;
}

}  // namespace

void ReadField(const FieldInfo& field, Component& component, const json& value, ReferenceSource& references) {
  void* address = field.address(component);
  if (!field.isList) return ReadElement(field, address, value, references);
  if (!value.is_array()) throw FieldProblem("expected a list, got " + Describe(value));
  // The list takes its final size before elements are addressed, as each one is read in place. If
  // an element fails, the list keeps the new size and the elements already read.
  field.listResize(address, value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    try {
      ReadElement(field, field.listElement(address, i), value[i], references);
    } catch (const FieldProblem& problem) {
      // Rethrown with the index, which ReadElement does not know: a bad third element is reported
      // as element 2.
      throw FieldProblem(problem.what(), static_cast<int>(i));
    }
  }
}

json WriteField(const FieldInfo& field, Component& component, ReferenceNamer& names) {
  void* address = field.address(component);
  if (!field.isList) return WriteElement(field, address, names);
  json list = json::array();
  const std::size_t size = field.listSize(address);
  for (std::size_t i = 0; i < size; ++i) {
    try {
      list.push_back(WriteElement(field, field.listElement(address, i), names));
    } catch (const FieldProblem& problem) {
      throw FieldProblem(problem.what(), static_cast<int>(i));
    }
  }
  return list;
}

float ReadNumber(const json& value, const char* expected) {
  if (!value.is_number()) throw FieldProblem(std::string("expected ") + expected + ", got " + Describe(value));
  // A double beyond the float range has no float value (converting it is undefined).
  const double number = value.get<double>();
  // The largest float is about 3.4e38, so 1e39 is refused, while 0.1 is merely rounded to the
  // nearest float.
  if (std::abs(number) > static_cast<double>(std::numeric_limits<float>::max()))
    throw FieldProblem("number " + Describe(value) + " is out of range");
  return static_cast<float>(number);
}

// Goes through text because widening directly would expose float rounding: 0.1f would be written
// as 0.10000000149011612, whereas its short text "0.1" parses to the double that prints as 0.1.
json FloatJson(float value) {
  char text[32];
  // One byte of the buffer is held back for the terminator that strtod needs.
  auto result = FloatToChars(text, text + sizeof(text) - 1, value);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
}

std::string Describe(const json& value) {
  std::string text = value.dump();
  // Text of up to 40 bytes is kept whole; longer text becomes 37 bytes plus "...", again 40.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

}  // namespace engine::scenefile
