#pragma once
// The registry of component types: how to create and copy each type, its public fields (so scene
// and prefab files can set them and copies can re-point references), its named methods (so a
// button in a scene can call `Retry` and a tool can run an operation by name) and its named
// routines (so `StartRoutine("PlayConfetti")` works from another component).
//
// Types are registered explicitly, at start-up, by the function of the module that owns them
// (RegisterCoreTypes, the physics and render modules' registration functions, the game's):
//
//   registry.Register<GameManager>("GameManager")
//       .Field("currentLevel", &GameManager::currentLevel)
//       .Field("levelText", &GameManager::levelText)      // Handle<Text>: a component reference
//       .Method("Retry", &GameManager::Retry)
//       .RoutineMethod("PlayConfetti", &GameManager::PlayConfetti);
//
// Field types: int, float, bool, std::string, glm::vec2/3/4, Color, ObjectRef (also used for
// template references), TemplateRef (a template built on first use), Handle<SomeComponent>,
// AssetRef<SomeAsset>, and std::vector of any of these.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/template_ref.h"

namespace engine {

enum class FieldKind { Int, Float, Bool, String, Vector2, Vector3, Vector4, Color, ObjectRef, ComponentRef, AssetRef, TemplateRef };

const char* FieldKindName(FieldKind kind);

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;  // of the value, or of each element of a list
  bool isList = false;
  std::string targetName;                 // ComponentRef: the component type's registered name
  std::type_index targetType = typeid(void);  // ComponentRef: component type; AssetRef: asset type

  std::function<void*(Component&)> address;  // the member itself (a std::vector for lists)
  // Lists only.
  std::function<std::size_t(const void* list)> listSize;
  std::function<void(void* list, std::size_t size)> listResize;
  std::function<void*(void* list, std::size_t index)> listElement;
  // References only (on one value or element).
  std::function<HandleTable::Id&(void* element)> handleId;
  std::function<bool(EngineObject* target)> acceptsTarget;  // ComponentRef: target is of the type
  std::function<void(void* element, const std::string& path, std::shared_ptr<void> asset)> setAsset;
  std::function<const std::string&(const void* element)> assetPath;

  // Calls `visit(element pointer)` for the value or every element of a list.
  void ForEachElement(Component& component, const std::function<void(void*)>& visit) const;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  std::vector<FieldInfo> fields;
  std::map<std::string, std::function<void(Component&)>, std::less<>> methods;
  std::map<std::string, std::function<Routine(Component&)>, std::less<>> routines;

  const FieldInfo* FindField(std::string_view fieldName) const;
};

namespace detail {
template <typename T> struct FieldTraits { static constexpr bool supported = false; };
#define SLICERUN_FIELD_KIND(Type, Kind)                       \
  template <> struct FieldTraits<Type> {                      \
    static constexpr bool supported = true;                   \
    static constexpr FieldKind kind = FieldKind::Kind;        \
  };
SLICERUN_FIELD_KIND(int, Int)
SLICERUN_FIELD_KIND(float, Float)
SLICERUN_FIELD_KIND(bool, Bool)
SLICERUN_FIELD_KIND(std::string, String)
SLICERUN_FIELD_KIND(glm::vec2, Vector2)
SLICERUN_FIELD_KIND(glm::vec3, Vector3)
SLICERUN_FIELD_KIND(glm::vec4, Vector4)
SLICERUN_FIELD_KIND(Color, Color)
#undef SLICERUN_FIELD_KIND
template <> struct FieldTraits<ObjectRef> {
  static constexpr bool supported = true;
  static constexpr FieldKind kind = FieldKind::ObjectRef;
};
template <> struct FieldTraits<TemplateRef> {
  static constexpr bool supported = true;
  static constexpr FieldKind kind = FieldKind::TemplateRef;
};
template <typename C> struct FieldTraits<Handle<C>> {
  static constexpr bool supported = std::is_base_of_v<Component, C>;
  static constexpr FieldKind kind = FieldKind::ComponentRef;
  using Target = C;
};
template <typename A> struct FieldTraits<AssetRef<A>> {
  static constexpr bool supported = true;
  static constexpr FieldKind kind = FieldKind::AssetRef;
  using Target = A;
};
template <typename T> struct IsVector : std::false_type {};
template <typename T> struct IsVector<std::vector<T>> : std::true_type { using Element = T; };
}  // namespace detail

class TypeRegistry;

// Fluent registration of one type.
template <typename T>
class TypeBuilder {
 public:
  TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

  // Takes over the fields, methods and routines of an already registered base type.
  template <typename Base>
  TypeBuilder& Inherit();

  template <typename Member>
  TypeBuilder& Field(std::string name, Member T::*member) {
    FieldInfo field;
    field.name = std::move(name);
    field.address = [member](Component& component) -> void* { return &(static_cast<T&>(component).*member); };
    if constexpr (detail::IsVector<Member>::value) {
      using Element = typename detail::IsVector<Member>::Element;
      static_assert(detail::FieldTraits<Element>::supported, "unsupported list element type");
      field.isList = true;
      field.listSize = [](const void* list) { return static_cast<const Member*>(list)->size(); };
      field.listResize = [](void* list, std::size_t size) { static_cast<Member*>(list)->resize(size); };
      field.listElement = [](void* list, std::size_t index) -> void* { return &(*static_cast<Member*>(list))[index]; };
      Describe<Element>(field);
    } else {
      static_assert(detail::FieldTraits<Member>::supported, "unsupported field type");
      Describe<Member>(field);
    }
    info_.fields.push_back(std::move(field));
    return *this;
  }

  TypeBuilder& Method(std::string name, void (T::*method)()) {
    info_.methods[std::move(name)] = [method](Component& component) { (static_cast<T&>(component).*method)(); };
    return *this;
  }
  TypeBuilder& RoutineMethod(std::string name, Routine (T::*method)()) {
    info_.routines[std::move(name)] = [method](Component& component) { return (static_cast<T&>(component).*method)(); };
    return *this;
  }

 private:
  template <typename Value>
  static void Describe(FieldInfo& field) {
    using Traits = detail::FieldTraits<Value>;
    field.kind = Traits::kind;
    if constexpr (Traits::kind == FieldKind::ObjectRef) {
      field.handleId = [](void* element) -> HandleTable::Id& { return static_cast<Value*>(element)->rawId(); };
      field.acceptsTarget = [](EngineObject* target) { return dynamic_cast<GameObject*>(target) != nullptr; };
    } else if constexpr (Traits::kind == FieldKind::ComponentRef) {
      using Target = typename Traits::Target;
      field.targetType = typeid(Target);
      field.handleId = [](void* element) -> HandleTable::Id& { return static_cast<Value*>(element)->rawId(); };
      field.acceptsTarget = [](EngineObject* target) { return dynamic_cast<Target*>(target) != nullptr; };
    } else if constexpr (Traits::kind == FieldKind::AssetRef) {
      using Target = typename Traits::Target;
      field.targetType = typeid(Target);
      field.setAsset = [](void* element, const std::string& path, std::shared_ptr<void> asset) {
        auto& ref = *static_cast<Value*>(element);
        ref.path = path;
        ref.asset = std::static_pointer_cast<Target>(asset);
      };
      field.assetPath = [](const void* element) -> const std::string& { return static_cast<const Value*>(element)->path; };
    }
  }

  TypeRegistry& registry_;
  TypeInfo& info_;
};

class TypeRegistry {
 public:
  // The registry the engine uses (Instantiate, scene files, named calls).
  static TypeRegistry& Global();

  template <typename T>
  TypeBuilder<T> Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    if constexpr (std::is_default_constructible_v<T>)
      info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    if constexpr (std::is_copy_constructible_v<T>)
      info->clone = [](const Component& original) {
        return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(original)));
      };
    TypeInfo& stored = *info;
    byName_[name] = info.get();
    byType_[std::type_index(typeid(T))] = info.get();
    types_.push_back(std::move(info));
    return TypeBuilder<T>(*this, stored);
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  const TypeInfo* FindFor(const Component& component) const { return Find(std::type_index(typeid(component))); }
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // Every registered type, in registration order.
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, TypeInfo*, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
};

template <typename T>
template <typename Base>
TypeBuilder<T>& TypeBuilder<T>::Inherit() {
  static_assert(std::is_base_of_v<Base, T>);
  const TypeInfo* base = registry_.Find(std::type_index(typeid(Base)));
  if (!base) throw std::logic_error("Register " + std::string(typeid(Base).name()) + " before the types that inherit from it");
  for (const FieldInfo& field : base->fields) {
    FieldInfo copy = field;
    auto baseAddress = field.address;
    copy.address = [baseAddress](Component& component) { return baseAddress(component); };
    info_.fields.push_back(std::move(copy));
  }
  for (const auto& [name, method] : base->methods) info_.methods[name] = method;
  for (const auto& [name, routine] : base->routines) info_.routines[name] = routine;
  return *this;
}

// Registers the engine core's own component types (none yet besides test helpers).
void RegisterCoreTypes(TypeRegistry& registry);

}  // namespace engine
