#pragma once
// A fixture's reference to a game object or component that a test uses across frames. It reads
// like a pointer, but once a fault has destroyed the target it does not point at freed memory:
// using it then throws, which fails the test with a message instead of crashing the test
// program (checks such as `EXPECT_FALSE(game.setter)` or `== nullptr` see null).

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/core/handle.h"

namespace testsupport {

template <typename T>
class Held {
 public:
  Held() = default;
  Held(T* target) : handle_(target) {}  // NOLINT: implicit, as a pointer is assigned

  T* operator->() const { return Alive(); }
  T& operator*() const { return *Alive(); }
  // Null once the target is destroyed: for comparisons and "is it still there" checks.
  operator T*() const { return handle_.get(); }
  explicit operator bool() const { return static_cast<bool>(handle_); }
  T* get() const { return handle_.get(); }

 private:
  T* Alive() const {
    if (T* target = handle_.get()) return target;
    throw std::logic_error(std::string("the test uses a ") + typeid(T).name() +
                           " of its fixture that was destroyed (or never made)");
  }

  engine::Handle<T> handle_;
};

}  // namespace testsupport
