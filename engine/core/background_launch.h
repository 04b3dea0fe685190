#pragma once
// How work meant for another thread is started with std::async: on a thread of its own on the
// desktop; in the browser, which has no threads, deferred to the first wait for its result.

#include <future>

namespace engine {

#ifdef __EMSCRIPTEN__
inline constexpr std::launch kBackgroundLaunch = std::launch::deferred;
#else
inline constexpr std::launch kBackgroundLaunch = std::launch::async;
#endif

}  // namespace engine
