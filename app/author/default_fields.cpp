/*
 * Removes fields that say no more than the defaults from a JSON document, walking objects and
 * their children depth first. For a component whose type the registry can create, a fresh instance
 * is encoded field by field and compared with the written JSON, so both sides have the same form.
 */
#include "app/author/default_fields.h"

#include <memory>
#include <stdexcept>

#include "engine/core/type_registry.h"
#include "engine/scene/field_codec.h"

namespace author {
namespace {

using json = engine::SceneJson;

// Default values hold no references; a default that did would not be dropped.
class NoReferences : public engine::scenefile::ReferenceNamer {
 public:
  json NameObject(const engine::GameObject&) override { throw std::logic_error("a default value refers to an object"); }
};

void TrimComponent(json& component) {
  if (!component.contains("type") || !component.contains("fields")) return;
  const engine::TypeInfo* info = engine::TypeRegistry::Global().Find(component["type"].get<std::string>());
  if (!info || !info->create) return;
  std::unique_ptr<engine::Component> fresh = info->create();
  NoReferences names;
  json& fields = component["fields"];
  // Looping over the registered fields rather than the JSON keys keeps the iteration undisturbed
  // by the erase, and leaves unregistered keys in place.
  for (const engine::FieldInfo& field : info->fields) {
    if (!fields.contains(field.name)) continue;
    try {
      if (engine::scenefile::WriteField(field, *fresh, names) == fields[field.name]) fields.erase(field.name);
    } catch (const std::logic_error&) {
      // keep the field as written
    }
  }
  if (fields.empty()) component.erase("fields");
}

void TrimObject(json& object) {
  // Returning here leaves the children of a prefab instance untrimmed too.
  if (!object.is_object() || object.contains("prefab")) return;
  if (object.contains("components"))
    for (json& component : object["components"]) TrimComponent(component);
  if (object.contains("children"))
    for (json& child : object["children"]) TrimObject(child);
}

}  // namespace

void DropDefaultFields(json& document) {
  if (document.is_object() && document.contains("objects") && document["objects"].is_array()) {
    for (json& object : document["objects"]) TrimObject(object);
    return;
  }
  TrimObject(document);
}

}  // namespace author
