#include "engine/app/window_platform.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_manager.h"

#include "engine/input/sdl_input_provider.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render.h"
#include "engine/ui/ui_overlay.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window.h"

namespace engine {
namespace {
// The shaders of the materials and shaders among `assetPaths`, with the passes the materials
// draw in; files that do not load are left to the scene that uses them, which reports them.
std::vector<RenderSystem::ShaderUse> ShaderUsesOf(const std::vector<std::string>& assetPaths) {
  std::vector<RenderSystem::ShaderUse> uses;
  for (const std::string& path : assetPaths) {
    try {
      if (path.ends_with(".json")) {
        if (const auto material = Assets::Load<Material>(path))
          uses.push_back({material->shader(), !material->isTransparent(), material->isTransparent()});
      } else if (path.ends_with(".glsl")) {
        uses.push_back({Assets::Load<Shader>(path), true, false});
      }
    } catch (const std::exception&) {
    }
  }
  return uses;
}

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
  // Nobody sees a headless window: only the frames kept as pictures are drawn.
  render.SetDrawOnlyPictures(headless_);
  if (!headless_) world_.GetSystem<InputSystem>().SetProvider(std::make_unique<SdlInputProvider>(*window_));
  overlay_ = std::make_unique<UiOverlay>(world_, *window_, std::move(fonts));
  window_->onPause = [this](bool paused) { world_.NotifyPause(paused); };
  // The player keeps playing, told that what is won now is not kept.
  auto showSaveProblem = [this](const std::string& problem) {
    world_.GetSystem<UISystem>().SetNotice(problem.empty() ? std::string() : kUnsavedProgressNotice + problem);
  };
  showSaveProblem(Prefs::SaveProblem());
  Prefs::SetSaveProblemListener(showSaveProblem);
  world_.GetSystem<SceneManager>().scenePrepared.Subscribe(
      [this](const std::vector<std::string>& assetPaths) { world_.GetSystem<RenderSystem>().PrepareShaders(ShaderUsesOf(assetPaths)); });
}

// The World (and with it the render system and the input provider) is gone by now.
WindowPlatform::~WindowPlatform() { Prefs::SetSaveProblemListener({}); }

void WindowPlatform::Finish() { world_.GetSystem<RenderSystem>().FinishScreenshots(); }

void WindowPlatform::Shutdown() {
  Prefs::SetSaveProblemListener({});  // the World it shows the notice in goes next
  overlay_.reset();
}

bool WindowPlatform::BeginFrame() { return window_->PumpEvents(); }

double WindowPlatform::preparationMilliseconds() const {
  return world_.GetSystem<RenderSystem>().shaderPreparationMilliseconds();
}

}  // namespace engine
