#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context, and the event pump.
//
// One Window per process. PumpEvents hands every SDL event to the listeners (input provider,
// UI) in the order they were added, and reports pause changes through `onPause` exactly once per
// change: minimising, losing focus or the app going to the background pause; restoring, regaining
// focus or coming back to the foreground resume.
//
// With no display at all (neither DISPLAY nor WAYLAND_DISPLAY set) and SDL_VIDEODRIVER unset, the
// constructor selects SDL's "offscreen" video driver, which gives a GL 3.3 context on the software
// rasteriser with no X server: screenshots and screenshot tests run on such machines.

#include <functional>
#include <string>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

namespace engine {

struct WindowOptions {
  int width = 540;   // window size in screen coordinates (portrait by default)
  int height = 960;
  std::string title = "slicerun";
  bool vsync = true;
  bool resizable = true;
  bool offscreen = false;  // draw with SDL's offscreen driver whatever display there is (no window shows)
};

class Window {
 public:
  // Starts SDL video and creates the window and its context. Throws std::runtime_error with
  // SDL's message when either fails.
  explicit Window(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Polls all pending SDL events and passes each to the listeners. Returns false once the user
  // has closed the window (or the system asked the program to quit); stays false from then on.
  bool PumpEvents();
  void AddEventListener(std::function<void(const SDL_Event&)> listener);
  // Called with true when the game goes to the background, false when it comes back.
  std::function<void(bool paused)> onPause;

  // Size of the GL framebuffer in pixels, and of the window in screen coordinates (they differ
  // on high-density displays).
  glm::ivec2 drawableSize() const;
  glm::ivec2 windowSize() const;
  bool paused() const { return paused_; }
  bool closed() const { return closed_; }

  // Shows the frame just drawn.
  void Swap();

  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }

  // Sets SDL_VIDEODRIVER=offscreen when there is no display and no driver was chosen. Returns
  // true when it did. The constructor calls it; exposed for programs that start SDL themselves.
  static bool SelectOffscreenDriverIfNoDisplay();

 private:
  void HandleWindowEvent(const SDL_Event& event);
  void SetPaused(bool paused);

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::vector<std::function<void(const SDL_Event&)>> listeners_;
  bool closed_ = false;
  bool paused_ = false;
};

}  // namespace engine
