/*
 * Keeps an object's switch, layer, scene and components. Activity and scene are worked out by
 * walking up the parents on each call, so no cached result can go stale. A switch flip or a
 * hierarchy change hands the World the activity from before it, along with the subtree to refresh.
 */
#include "engine/core/game_object.h"

#include <stdexcept>

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // Components go first, while the object they point to still exists.
  while (!components_.empty()) components_.pop_back();
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31)
    throw std::out_of_range("Layer " + std::to_string(layer) + " of '" + name_ + "' is outside 0..31");
  layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* current = &transform_; current; current = current->parent())
    if (!current->gameObject().activeSelf_) return false;
  return true;
}

int GameObject::scene() const {
  const Transform* current = &transform_;
  while (current->parent()) current = current->parent();
  return current->gameObject().scene_;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  // Read before the switch flips, since afterwards the old state can no longer be computed.
  const bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  world_->RefreshSubtree(*this, wasActive);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component, bool addedByCode) {
  if (!component) throw std::invalid_argument("AddComponent on '" + name_ + "' was given no component");
  Component* added = component.get();
  added->gameObject_ = this;
  components_.push_back(std::move(component));
  // By now the owner is set and the list holds the component, so OnAdded can look up its siblings.
  if (addedByCode) world_->Dispatch(*added, "OnAdded", [added] { added->OnAdded(); });
  world_->RegisterComponent(*added);
  return added;
}

void GameObject::OnHierarchyChanged(bool wasActiveInHierarchy) {
  // Stored so that the object keeps this scene if it later becomes a root.
  if (const Transform* parent = transform_.parent()) scene_ = parent->gameObject().scene();
  world_->RefreshSubtree(*this, wasActiveInHierarchy);
}

}  // namespace engine
