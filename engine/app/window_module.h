#pragma once
// Makes the windowed platform (window_platform.h). On the desktop it lives in a shared module of
// its own, with everything that needs SDL2 and OpenGL (the window, the GL renderer, the SDL input
// provider, the UI overlay), so that a run without a window loads none of those libraries: the
// module is opened by the first call, from lib/slicerun/slicerun-window.so beside the program's
// bin/ folder (the build tree and an installed copy alike). In the browser it is linked in.

#include <memory>
#include <string>

#include "engine/app/application.h"

namespace engine {

// Throws std::runtime_error naming the module file when it is missing or cannot be loaded, and
// whatever the platform throws when the window cannot be opened.
std::unique_ptr<AppPlatform> OpenWindowPlatform(World& world, const AppOptions& options);

// Where OpenWindowPlatform looks for the module (empty when the program's own path is unknown).
std::string WindowModulePath();

}  // namespace engine

// The module's one entry point: a new WindowPlatform for `world`.
extern "C" engine::AppPlatform* slicerun_make_window_platform(engine::World& world, const engine::AppOptions& options);
