#pragma once
// Multicast notification: handlers run synchronously in subscription order.
//
// - A handler that is subscribed while the event is being raised first runs at the next raise.
// - A handler that is unsubscribed while the event is being raised does not run afterwards,
//   even in the raise that is under way.
// - A handler subscribed with an owner (normally the subscribing component) never runs once its
//   owner has been destroyed, whether or not it unsubscribed.
// - Copying an event gives an event without handlers: subscriptions belong to one instance.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

using SubscriptionId = std::uint64_t;

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  SubscriptionId Subscribe(Handler handler, const EngineObject* owner = nullptr) {
    const SubscriptionId id = ++lastId_;
    entries_.push_back(Entry{id, std::move(handler), owner ? owner->handleId() : HandleTable::Id{},
                             owner != nullptr, false});
    return id;
  }
  // Subscribes `method` of `owner`: `levelStartedEvent.Subscribe(this, &Runner::OnLevelStarted)`.
  template <typename T>
  SubscriptionId Subscribe(T* owner, void (T::*method)(Args...)) {
    return Subscribe([owner, method](Args... args) { (owner->*method)(args...); }, owner);
  }

  void Unsubscribe(SubscriptionId id) {
    for (auto& entry : entries_)
      if (entry.id == id) entry.removed = true;
    Compact();
  }
  // Removes every handler that `owner` subscribed.
  void Unsubscribe(const EngineObject* owner) {
    if (!owner) return;
    for (auto& entry : entries_)
      if (entry.hasOwner && entry.owner == owner->handleId()) entry.removed = true;
    Compact();
  }
  void Clear() {
    for (auto& entry : entries_) entry.removed = true;
    Compact();
  }

  // Number of handlers that would run now.
  std::size_t handlerCount() const {
    std::size_t count = 0;
    for (const auto& entry : entries_)
      if (Live(entry)) ++count;
    return count;
  }
  bool empty() const { return handlerCount() == 0; }

  void Raise(Args... args) {
    const std::size_t count = entries_.size();
    ++raising_;
    try {
      for (std::size_t i = 0; i < count; ++i) {
        // Copy the handler: a handler may subscribe others, which can move the list.
        if (!Live(entries_[i])) continue;
        Handler handler = entries_[i].handler;
        handler(args...);
      }
    } catch (...) {
      --raising_;
      Compact();
      throw;
    }
    --raising_;
    Compact();
  }

 private:
  struct Entry {
    SubscriptionId id;
    Handler handler;
    HandleTable::Id owner;
    bool hasOwner;
    bool removed;
  };
  static bool Live(const Entry& entry) {
    return !entry.removed && (!entry.hasOwner || HandleTable::Resolve(entry.owner) != nullptr);
  }
  void Compact() {
    if (raising_ > 0) return;
    std::erase_if(entries_, [](const Entry& entry) { return !Live(entry); });
  }

  std::vector<Entry> entries_;
  SubscriptionId lastId_ = 0;
  int raising_ = 0;
};

}  // namespace engine
