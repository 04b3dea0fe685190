/*
 * Looks up registered component types by name or C++ type, and their fields by name, and walks a
 * field's values through the type-erased accessors set at registration. Lookups return null when
 * nothing matches.
 */
#include "engine/core/type_registry.h"

namespace engine {

const char* FieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::Bool: return "bool";
    case FieldKind::String: return "string";
    case FieldKind::Vector2: return "vector2";
    case FieldKind::Vector3: return "vector3";
    case FieldKind::Vector4: return "vector4";
    case FieldKind::Color: return "colour";
    case FieldKind::ObjectRef: return "object reference";
    case FieldKind::ComponentRef: return "component reference";
    case FieldKind::AssetRef: return "asset reference";
    case FieldKind::TemplateRef: return "template reference";
  }
  return "unknown";
}

// The component must be of the type the field was registered for, since address casts without
// checking. The list size is read once, so visit must not resize the list.
void FieldInfo::ForEachElement(Component& component, const std::function<void(void*)>& visit) const {
  void* value = address(component);
  if (!isList) {
    visit(value);
    return;
  }
  const std::size_t size = listSize(value);
  for (std::size_t i = 0; i < size; ++i) visit(listElement(value, i));
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  // If a name occurs twice, for example inherited and then registered again, the earlier entry
  // wins.
  for (const FieldInfo& field : fields)
    if (field.name == fieldName) return &field;
  return nullptr;
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

// Matches the exact type only; a class derived from a registered one is not found through its
// base.
const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto found = byType_.find(type);
  return found == byType_.end() ? nullptr : found->second;
}

void RegisterCoreTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace engine
