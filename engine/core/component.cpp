/*
 * Connects a component to its object, its World and the type registry. Routines and delayed calls
 * are passed on to the World together with this component, which identifies whose they are. The
 * overloads that take only a name first look up a registered function for the component's type,
 * then continue through the overloads that take the function itself. Apart from SetEnabled and
 * isActiveAndEnabled, which check for a missing object, these methods need the component to be
 * attached.
 */
#include "engine/core/component.h"

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace engine {
namespace {
std::string TypeNameOf(const Component& component) {
  // An unregistered type still gets a name for error messages, the implementation's own spelling
  // from typeid.
  if (const TypeInfo* info = TypeRegistry::Global().FindFor(component)) return info->name;
  return typeid(component).name();
}
}  // namespace

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
const std::string& Component::name() const { return gameObject_->name(); }

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // The World is told after enabled_ has changed, so it sees the new state; setting the same value
  // again returns earlier and notifies nobody.
  if (gameObject_) gameObject_->world().ComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && !gameObject_->isTemplate() && gameObject_->activeInHierarchy();
}

void Component::StartRoutine(std::string name, Routine routine) { world().StartRoutine(*this, std::move(name), std::move(routine)); }

void Component::StartRoutine(std::string_view name) {
  const TypeInfo* info = TypeRegistry::Global().FindFor(*this);
  if (!info) throw std::logic_error("StartRoutine(\"" + std::string(name) + "\"): " + TypeNameOf(*this) + " is not registered");
  auto found = info->routines.find(name);
  if (found == info->routines.end())
    throw std::invalid_argument("StartRoutine: " + info->name + " has no routine named \"" + std::string(name) + "\"");
  // The registered function builds the Routine for this component, and the two-argument overload
  // starts it.
  StartRoutine(std::string(name), found->second(*this));
}

void Component::StopRoutine(std::string_view name) { world().StopRoutines(*this, name); }
void Component::StopAllRoutines() { world().StopRoutines(*this, std::nullopt); }
bool Component::IsRoutineRunning(std::string_view name) const { return world().IsRoutineRunning(*this, name); }

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
  world().ScheduleInvoke(*this, std::move(name), delaySeconds, std::move(call));
}

void Component::Invoke(std::string_view name, float delaySeconds) {
  const TypeInfo* info = TypeRegistry::Global().FindFor(*this);
  if (!info) throw std::logic_error("Invoke(\"" + std::string(name) + "\"): " + TypeNameOf(*this) + " is not registered");
  auto found = info->methods.find(name);
  if (found == info->methods.end())
    throw std::invalid_argument("Invoke: " + info->name + " has no method named \"" + std::string(name) + "\"");
  // Copied so that the delayed call holds its own function and does not depend on the registry
  // entry found here.
  auto method = found->second;
  Invoke(std::string(name), delaySeconds, [this, method] { method(*this); });
}

void Component::CancelInvoke(std::string_view name) { world().CancelInvokes(*this, name); }
void Component::CancelInvoke() { world().CancelInvokes(*this, std::nullopt); }
bool Component::IsInvoking(std::string_view name) const { return world().IsInvoking(*this, name); }

}  // namespace engine
