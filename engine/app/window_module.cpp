#include "engine/app/window_module.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace engine {

std::string WindowModulePath() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return (executable.parent_path().parent_path() / "lib" / "slicerun" / "slicerun-window.so").string();
}

std::unique_ptr<AppPlatform> OpenWindowPlatform(World& world, const AppOptions& options) {
#ifdef __EMSCRIPTEN__
  return std::unique_ptr<AppPlatform>(slicerun_make_window_platform(world, options));
#else
  using MakePlatform = decltype(&slicerun_make_window_platform);
  static MakePlatform make = nullptr;
  if (!make) {
    const std::string path = WindowModulePath();
    if (path.empty()) throw std::runtime_error("the window module cannot be found: the program's own path is unknown");
    // Every symbol bound now: a module that does not fit this program fails here, not mid-frame.
    // Kept open to the end of the process (the platform's code lives there).
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* reason = dlerror();
      throw std::runtime_error("the window module " + path + " cannot be loaded: " + (reason ? reason : "unknown reason"));
    }
    make = reinterpret_cast<MakePlatform>(dlsym(module, "slicerun_make_window_platform"));
    if (!make) {
      dlclose(module);
      throw std::runtime_error("the window module " + path + " is not one of this program's: it has no slicerun_make_window_platform");
    }
  }
  return std::unique_ptr<AppPlatform>(make(world, options));
#endif
}

}  // namespace engine
