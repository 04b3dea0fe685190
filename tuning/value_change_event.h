#pragma once
// The tuning panels' value-change notification. Every handler belongs to an owner (the
// subscribing component) and never runs once that owner is destroyed: gameplay components
// subscribe again each time a scene creates them and never unsubscribe, so the handlers of the
// components of an unloaded scene must drop out by themselves. There is deliberately no way to
// subscribe without an owner.

#include <cstddef>
#include <functional>

#include "engine/core/event.h"
#include "engine/core/handle.h"

namespace tuning {

class ValueChangeEvent {
 public:
  // `changeEvent.Subscribe(this, &MultiplierGenerator::OnValueChange)`.
  template <typename T>
  engine::SubscriptionId Subscribe(T* owner, void (T::*method)()) {
    return event_.Subscribe(owner, method);
  }
  engine::SubscriptionId Subscribe(const engine::EngineObject& owner, std::function<void()> handler) {
    return event_.Subscribe(std::move(handler), &owner);
  }
  void Unsubscribe(engine::SubscriptionId id) { event_.Unsubscribe(id); }
  void Unsubscribe(const engine::EngineObject* owner) { event_.Unsubscribe(owner); }

  // Handlers whose owners still exist.
  std::size_t handlerCount() const { return event_.handlerCount(); }
  bool empty() const { return event_.empty(); }
  void Raise() { event_.Raise(); }

 private:
  engine::Event<> event_;
};

}  // namespace tuning
