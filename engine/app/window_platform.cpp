#include "engine/app/window_platform.h"

#include "engine/render/render.h"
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
  window_->onPause = [this](bool paused) { world_.NotifyPause(paused); };
}

// The World (and with it the render system that draws into the window) is gone by now.
WindowPlatform::~WindowPlatform() = default;

bool WindowPlatform::BeginFrame() { return window_->PumpEvents(); }

}  // namespace engine
