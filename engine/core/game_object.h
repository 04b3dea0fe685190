#pragma once
// A named object of a scene: a Transform, a list of components, a tag, a layer and an
// activation switch. Objects are created, copied and destroyed through the World
// (World::CreateObject, Instantiate, Destroy); the World owns them.
//
// `activeSelf` is the object's own switch; `activeInHierarchy` is true when it and every ancestor
// are switched on. Templates (prefab roots and their children) are objects outside every scene:
// they never get callbacks and are never found by searches; copies of them are normal objects.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

inline constexpr int kKeptAcrossLoads = -1;  // scene index of objects kept across scene loads
inline constexpr int kTemplateScene = -2;    // scene index of templates

class GameObject : public EngineObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Switches the object on or off; components below it get OnEnable / OnDisable (and Awake).
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
  int scene() const;  // build index of the owning scene, kKeptAcrossLoads or kTemplateScene
  bool isTemplate() const { return scene() == kTemplateScene; }
  bool destroyRequested() const { return destroyRequested_; }

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...), true));
  }
  // `addedByCode` runs the component's OnAdded before it is registered (AddComponent<T> passes
  // true; copies and components read from files pass false, keeping their stored settings).
  Component* AddComponent(std::unique_ptr<Component> component, bool addedByCode = false);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <typename T>
  T* GetComponent() const {
    for (const auto& component : components_)
      if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
    return nullptr;
  }
  template <typename T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& component : components_)
      if (auto* typed = dynamic_cast<T*>(component.get())) out.push_back(typed);
  }
  // Depth first, this object first; inactive objects are skipped unless asked for.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_.children())
      if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents(out);
    for (Transform* child : transform_.children())
      child->gameObject().GetComponentsInChildren(out, includeInactive);
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const Transform* current = &transform_; current; current = current->parent())
      if (T* found = current->gameObject().GetComponent<T>()) return found;
    return nullptr;
  }

 private:
  friend class Transform;
  friend class World;
  void OnHierarchyChanged(bool wasActiveInHierarchy);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  int scene_ = 0;  // meaningful on roots; children report their root's
  std::size_t worldSlot_ = 0;  // index in the World's object list
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

using ObjectRef = Handle<GameObject>;

template <typename T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
