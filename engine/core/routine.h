#pragma once
// Timed routines: C++20 coroutines that a component starts by name and that wait between steps.
//
//   engine::Routine BuildManager::Build() {
//     for (int i = 0; i < count; ++i) {
//       co_await engine::WaitSeconds(0.1f);   // scaled time
//       ...
//     }
//   }
//   StartRoutine("Build", Build());
//
// A started routine runs at once up to its first wait, then in the frame's routine phase (after
// every Update) when its wait is over. Waits: WaitSeconds (scaled time), WaitRealSeconds
// (unscaled time), NextFrame (the next frame's routine phase). A wait of zero seconds also ends
// in the next frame at the earliest. A routine that is stopped (by name, all, by destroying or
// deactivating its owner) while suspended is freed without resuming; one that is stopped while
// it is running goes on to its next wait and is freed there. An exception that escapes a routine
// ends that routine and is logged; the frame goes on.

// The web build's C++ library (libc++ 13) has the coroutine types only in std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coroutines {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coroutines
#else
#include <experimental/coroutine>
namespace engine::coroutines {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coroutines
#endif

#include <exception>
#include <utility>

namespace engine {

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds };

struct WaitRequest {
  WaitKind kind = WaitKind::None;
  float seconds = 0.0f;
};

class Routine {
 public:
  struct promise_type {
    WaitRequest wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(coroutines::coroutine_handle<promise_type>::from_promise(*this)); }
    coroutines::suspend_always initial_suspend() noexcept { return {}; }
    coroutines::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coroutines::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_{};
};

namespace detail {
struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept { handle.promise().wait = request; }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of scaled time (Time::time).
inline detail::WaitAwaiter WaitSeconds(float seconds) { return {{WaitKind::ScaledSeconds, seconds}}; }
// Waits `seconds` of unscaled time, unaffected by the time scale.
inline detail::WaitAwaiter WaitRealSeconds(float seconds) { return {{WaitKind::RealSeconds, seconds}}; }
// Waits until the routine phase of the next frame.
inline detail::WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0.0f}}; }

}  // namespace engine
