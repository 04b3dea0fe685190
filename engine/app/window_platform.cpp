#include "engine/app/window_platform.h"

#include "engine/input/sdl_input_provider.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render.h"
#include "engine/ui/ui_overlay.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window.h"

namespace engine {
namespace {
WindowOptions OptionsFor(const AppOptions& options) {
  WindowOptions window;
  window.offscreen = options.headless;
  window.vsync = !options.headless;
  return window;
}
}  // namespace

WindowPlatform::WindowPlatform(World& world, const AppOptions& options) : world_(world), headless_(options.headless) {
  // The UI's fonts bake on a worker while the window and its GL context are made (start-up).
  UiFontBake fonts;
  window_ = std::make_unique<Window>(OptionsFor(options));
  RenderSystem& render = world_.GetSystem<RenderSystem>();
  render.UseWindow(window_.get());
  if (!options.screenshotDirectory.empty()) render.SetScreenshotDirectory(options.screenshotDirectory);
  if (!headless_) world_.GetSystem<InputSystem>().SetProvider(std::make_unique<SdlInputProvider>(*window_));
  overlay_ = std::make_unique<UiOverlay>(world_, *window_, std::move(fonts));
  window_->onPause = [this](bool paused) { world_.NotifyPause(paused); };
  // The player keeps playing, told that what is won now is not kept.
  auto showSaveProblem = [this](const std::string& problem) {
    world_.GetSystem<UISystem>().SetNotice(problem.empty() ? std::string() : kUnsavedProgressNotice + problem);
  };
  showSaveProblem(Prefs::SaveProblem());
  Prefs::SetSaveProblemListener(showSaveProblem);
}

// The World (and with it the render system and the input provider) is gone by now.
WindowPlatform::~WindowPlatform() { Prefs::SetSaveProblemListener({}); }

void WindowPlatform::Shutdown() {
  Prefs::SetSaveProblemListener({});  // the World it shows the notice in goes next
  overlay_.reset();
}

bool WindowPlatform::BeginFrame() { return window_->PumpEvents(); }

}  // namespace engine
