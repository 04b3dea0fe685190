#pragma once
// The windowed platform: a Window whose events are pumped before every frame, the mouse or touch
// screen as the input provider, the render system drawing into the window with the UI overlay on
// top, pause events passed to the World, and the --screenshots folder handed to the render system
// (the game asks for its pictures). Windowed runs
// create it; a headless run only for --screenshots, and then draws with SDL's offscreen driver
// (no window shows, nothing is read from it, frames are not paced). The World must end before the platform
// (the Application sees to it): its renderers free GL resources while the window's context lives.
// While the save data cannot be written, the UI's notice says so ("progress cannot be saved: the
// disk is full") and the game goes on. When a scene is prepared ahead (a splash's wait), the
// shaders of its materials are made ready in the frames that follow.

#include <memory>

#include "engine/app/application.h"

namespace engine {

class UiOverlay;
class Window;

class WindowPlatform : public AppPlatform {
 public:
  // Opens the window (throws std::runtime_error with SDL's message when that fails).
  WindowPlatform(World& world, const AppOptions& options);
  ~WindowPlatform() override;

  bool BeginFrame() override;
  void Finish() override;  // the pictures still being written
  void Shutdown() override;
  bool paced() const override { return !headless_; }
  double preparationMilliseconds() const override;
  Window& window() { return *window_; }

 private:
  World& world_;
  bool headless_ = false;
  std::unique_ptr<Window> window_;
  std::unique_ptr<UiOverlay> overlay_;
};

}  // namespace engine
