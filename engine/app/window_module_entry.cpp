// The window module's entry point (window_module.h).

#include "engine/app/window_module.h"
#include "engine/app/window_platform.h"

extern "C" engine::AppPlatform* slicerun_make_window_platform(engine::World& world, const engine::AppOptions& options) {
  return new engine::WindowPlatform(world, options);
}
