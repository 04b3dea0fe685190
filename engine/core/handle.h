#pragma once
// Weak handles to engine objects (game objects and components).
//
// Every object takes a slot in one table when it is created; the slot's generation number grows
// when the object is freed, so a handle taken earlier reads as null from then on. `if (!target)`
// therefore means "the target no longer exists". Handles are cheap to copy and compare, and hold
// no ownership. Objects are freed only at the end of a frame (see World), so a handle obtained
// during a frame stays valid for the rest of that frame unless the object is destroyed at once.

#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class EngineObject;

// The table behind every handle. One per process; the engine runs on one thread.
class HandleTable {
 public:
  struct Id {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 is never a live generation
    bool operator==(const Id&) const = default;
  };

  static Id Acquire(EngineObject* object);
  static void Release(Id id);
  static EngineObject* Resolve(Id id) {
    auto& slots = Slots();
    if (id.generation == 0 || id.index >= slots.size()) return nullptr;
    const Slot& slot = slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }

 private:
  struct Slot {
    std::uint32_t generation = 1;
    EngineObject* object = nullptr;
  };
  static std::vector<Slot>& Slots();
  static std::vector<std::uint32_t>& FreeSlots();
};

// Base of everything a handle can point to. Not copyable as an identity: a copy gets its own slot.
class EngineObject {
 public:
  EngineObject() : id_(HandleTable::Acquire(this)) {}
  EngineObject(const EngineObject&) : id_(HandleTable::Acquire(this)) {}
  EngineObject& operator=(const EngineObject&) { return *this; }
  virtual ~EngineObject() { HandleTable::Release(id_); }

  HandleTable::Id handleId() const { return id_; }

 private:
  HandleTable::Id id_;
};

template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) {  // NOLINT: implicit on purpose, `Handle<Text> t = object->GetComponent<Text>()`
    if (target) id_ = static_cast<const EngineObject*>(target)->handleId();
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.get()) {}

  // The target, or null once it is gone.
  T* get() const { return static_cast<T*>(HandleTable::Resolve(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  void Reset() { id_ = {}; }
  HandleTable::Id id() const { return id_; }
  HandleTable::Id& rawId() { return id_; }  // for the registry, which re-points copied references
  // Equal when both name the same object, or both are null now.
  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }

 private:
  HandleTable::Id id_{};
};

}  // namespace engine
