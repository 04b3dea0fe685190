#include "engine/app/window_platform.h"

#include "engine/input/sdl_input_provider.h"
#include "engine/render/render.h"
#include "engine/ui/ui_overlay.h"
#include "engine/window/window.h"

namespace engine {
namespace {
constexpr int kScreenshotEveryNthFrame = 60;
}

WindowPlatform::WindowPlatform(World& world, const AppOptions& options)
    : world_(world), window_(std::make_unique<Window>(WindowOptions{})) {
  RenderSystem& render = world_.GetSystem<RenderSystem>();
  render.UseWindow(window_.get());
  if (!options.screenshotDirectory.empty()) render.SetScreenshotEveryFrame(options.screenshotDirectory, kScreenshotEveryNthFrame);
  world_.GetSystem<InputSystem>().SetProvider(std::make_unique<SdlInputProvider>(*window_));
  overlay_ = std::make_unique<UiOverlay>(world_, *window_);
  window_->onPause = [this](bool paused) { world_.NotifyPause(paused); };
}

// The World (and with it the render system and the input provider) is gone by now.
WindowPlatform::~WindowPlatform() = default;

void WindowPlatform::Shutdown() { overlay_.reset(); }

bool WindowPlatform::BeginFrame() { return window_->PumpEvents(); }

}  // namespace engine
