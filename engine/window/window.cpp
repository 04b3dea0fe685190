#include "engine/window/window.h"

#include <cstdlib>
#include <stdexcept>

namespace engine {
namespace {
bool HasEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}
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

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
  // The page's style sheet sizes the canvas (a portrait box filling the viewport); a resizable
  // window is how SDL follows that size, times the device pixel ratio, also when it changes.
  flags |= SDL_WINDOW_RESIZABLE;
#else
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
#endif
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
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
  if (paused == paused_) return;
  paused_ = paused;
  if (onPause) onPause(paused);
}

glm::ivec2 Window::drawableSize() const {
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
