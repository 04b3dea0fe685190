#include "engine/window/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace engine {
namespace {
bool HasEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}
#ifdef __EMSCRIPTEN__
constexpr const char* kCanvas = "#canvas";  // the element SDL draws into
#endif
}  // namespace

bool Window::SelectOffscreenDriverIfNoDisplay() {
#ifdef __EMSCRIPTEN__
  return false;  // the page's canvas is the display
#endif
  if (HasEnvironment("SDL_VIDEODRIVER") || HasEnvironment("DISPLAY") || HasEnvironment("WAYLAND_DISPLAY")) return false;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  return true;
}

Window::Window(const WindowOptions& options) {
  if (options.offscreen)
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  else
    SelectOffscreenDriverIfNoDisplay();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("Could not start SDL video: ") + SDL_GetError());

#ifdef __EMSCRIPTEN__
  // WebGL 2 is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

#ifdef __EMSCRIPTEN__
  // The page's style sheet sizes the canvas (a portrait box filling the viewport); a resizable
  // window is how SDL's window size follows that box. Not high-density: SDL would size the
  // drawing buffer by the full device pixel ratio; FitCanvas sizes it instead.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
#else
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
#endif
  // A real display smaller than the asked size (a phone-shaped screen, a small laptop) gets a
  // window that fits it: the game lays itself out for any portrait shape, a window cut off by the
  // screen's edge hides its HUD. The offscreen driver's made-up display is no limit.
  int width = options.width, height = options.height;
#ifndef __EMSCRIPTEN__
  SDL_Rect usable{};
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool realDisplay = !options.offscreen && !(driver && std::string(driver) == "offscreen");
  if (realDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    width = std::min(width, usable.w);
    height = std::min(height, usable.h);
  }
#endif
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, flags);
  if (!window_) {
    std::string message = std::string("Could not open the window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error(message);
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
#ifdef __EMSCRIPTEN__
    std::string message = std::string("Could not create a WebGL 2 context: ") + SDL_GetError();
#else
    std::string message = std::string("Could not create an OpenGL 3.3 core context: ") + SDL_GetError();
#endif
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error(message);
  }
  SDL_GL_MakeCurrent(window_, context_);
#ifdef __EMSCRIPTEN__
  (void)options.vsync;  // the browser shows a frame per animation frame
  FitCanvas();
#else
  // Adaptive vsync first (tears rather than stalls when a frame is late), then plain vsync.
  if (options.vsync) {
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
#endif
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::AddEventListener(std::function<void(const SDL_Event&)> listener) {
  listeners_.push_back(std::move(listener));
}

bool Window::PumpEvents() {
#ifdef __EMSCRIPTEN__
  FitCanvas();  // before the events, whose positions are read against the drawable size
#endif
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        closed_ = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        SetPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event);
        break;
      case SDL_FINGERDOWN:
        if (event.tfinger.touchId != SDL_MOUSE_TOUCHID) fingersDown_.push_back(event.tfinger.fingerId);
        break;
      case SDL_FINGERUP:
        std::erase(fingersDown_, event.tfinger.fingerId);
        break;
      default:
        break;
    }
    for (auto& listener : listeners_) listener(event);
  }
  return !closed_;
}

void Window::HandleWindowEvent(const SDL_Event& event) {
  if (event.window.windowID != SDL_GetWindowID(window_)) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      SetPaused(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      SetPaused(false);
      break;
    default:
      break;
  }
}

void Window::SetPaused(bool paused) {
  if (paused) fingersDown_.clear();  // as the input cancels every touch that is down
  if (paused == paused_) return;
  paused_ = paused;
  if (onPause) onPause(paused);
}

#ifdef __EMSCRIPTEN__
void Window::FitCanvas() {
  const double now = emscripten_get_now() / 1000.0;
  // Frames drawn while a new ratio waits for the fingers to lift say nothing about it.
  const bool waiting = appliedRatio_ != resolution_.ratio();
  if (lastFitSeconds_ > 0.0 && !waiting) resolution_.FrameEnded(now - lastFitSeconds_);
  lastFitSeconds_ = now;

  const double ceiling = std::min(emscripten_get_device_pixel_ratio(), kHighestPixelRatio);
  if (ceiling > 0.0) resolution_.SetLimits(std::min(kLowestPixelRatio, ceiling), ceiling, kStartPixelRatio);
  double cssWidth = 0.0, cssHeight = 0.0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  // SDL hears of the browser window's resizes, and then sets the drawing buffer to the CSS size;
  // this runs after it, and also follows a box that changed without a resize.
  const glm::ivec2 box(std::max(1, static_cast<int>(cssWidth)), std::max(1, static_cast<int>(cssHeight)));
  const bool boxChanged = windowSize() != box;
  if (boxChanged) SDL_SetWindowSize(window_, box.x, box.y);
  // A finger's positions are drawable pixels, remembered from one event to the next: a new
  // buffer size under a finger would read as a jump of the finger. A new ratio waits until no
  // finger is down (a new box cannot wait: the canvas has changed already).
  if (appliedRatio_ != resolution_.ratio() && (fingersDown_.empty() || boxChanged || appliedRatio_ == 0.0)) {
    if (appliedRatio_ != 0.0) {
      char line[120];
      std::snprintf(line, sizeof line, "Drawing at %.2f pixels per CSS pixel (frames took %.1f ms)", resolution_.ratio(),
                    resolution_.decidingMedianSeconds() * 1000.0);
      Log(line);
    }
    appliedRatio_ = resolution_.ratio();
  }
  const glm::ivec2 wanted(std::max(1, static_cast<int>(std::lround(cssWidth * appliedRatio_))),
                          std::max(1, static_cast<int>(std::lround(cssHeight * appliedRatio_))));
  int width = 0, height = 0;
  emscripten_get_canvas_element_size(kCanvas, &width, &height);
  if (width != wanted.x || height != wanted.y) emscripten_set_canvas_element_size(kCanvas, wanted.x, wanted.y);
  canvasSize_ = wanted;
}
#else
void Window::FitCanvas() {}
#endif

glm::ivec2 Window::drawableSize() const {
#ifdef __EMSCRIPTEN__
  return canvasSize_;
#endif
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  return {width, height};
}

glm::ivec2 Window::windowSize() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return {width, height};
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
