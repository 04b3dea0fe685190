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
//
// In a browser the window is the page's canvas: its CSS box (set by the page's style sheet) is the
// window size, and the Window itself sizes the canvas's drawing buffer at the start of every
// PumpEvents: the device pixel ratio but at most kHighestPixelRatio, chosen by a dynamic
// resolution (dynamic_resolution.h) that starts at kStartPixelRatio, rises while frames keep
// within 1/60 s and falls while they take longer, never below kLowestPixelRatio.
// drawableSize() is always that buffer's size, so the renderer's viewport,
// the camera's aspect, the UI and touch positions (window coordinates times drawable / window)
// agree with what is drawn. A new ratio waits while a finger is down (the input remembers a
// finger's last position in drawable pixels; a new size under it would read as a jump), and
// frames are not measured meanwhile. Each change of the ratio is logged.

#include <functional>
#include <string>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

#include "engine/window/dynamic_resolution.h"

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
  // Drawing-buffer pixels per CSS pixel in a browser. A phone's ratio of 3 would draw 2.25 times
  // the pixels of 2 for little to see. A page starts at the square root of 1.5, half as many
  // pixels again as one per CSS pixel, and draws finer only once its frames keep the budget, so a
  // device that cannot keep it never pays for a dense screen's pixels; below one per CSS pixel
  // the HUD's text goes soft for a saving that the fixed costs of a frame mostly swallow.
  static constexpr double kHighestPixelRatio = 2.0;
  static constexpr double kStartPixelRatio = 1.2247448713915890;  // sqrt(1.5)
  static constexpr double kLowestPixelRatio = 1.0;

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
  // on high-density displays, and in a browser with the dynamic resolution).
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
  // Browser only: sizes the canvas's drawing buffer for the time since the last call.
  void FitCanvas();

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::vector<std::function<void(const SDL_Event&)>> listeners_;
  bool closed_ = false;
  bool paused_ = false;
  std::vector<SDL_FingerID> fingersDown_;
  DynamicResolution resolution_;  // browser only, as the four below
  double appliedRatio_ = 0.0;     // the ratio the drawing buffer has (0: none yet)
  double lastFitSeconds_ = 0.0;
  glm::ivec2 canvasSize_{0};
};

}  // namespace engine
