/*
 * Keeps the lists of renderers, cameras and lights registered with it and draws them through
 * output_. OnStepEnd finds which renderers a camera sees, reports the changes to their objects and
 * records placements; OnRender blends those placements, draws, runs the overlays and takes
 * screenshots. A screenshot path waits in pendingScreenshots_ and goes to the picture writer right
 * after its frame, or, with drawOnlyPictures_, moves to unreadPicture_ while the pixels stay in
 * the framebuffer. That picture has to be read before the next frame is drawn, and
 * FinishScreenshots has to follow the last frame to collect it.
 */
#include "engine/render/render.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/core/atomic_file.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/graphics_output.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/picture_writer.h"

namespace engine {

// Queued in changes_ by UpdateVisibility and by Unregister, and delivered at the end of
// UpdateVisibility.
struct RenderSystem::VisibilityChange {
  // The renderer's object, not the renderer: a renderer destroyed while seen is reported to the
  // rest of its object, which outlives it.
  Handle<GameObject> object;
  bool visible = false;
};

namespace {
// Compares addresses, so registering the same item twice leaves one entry and it is not scanned or
// drawn twice.
template <typename T>
void AddOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
// Erases in place rather than swapping with the last entry, because mainCamera and mainLight take
// the first match: removing one item must not change which of the others wins. An item that is not
// listed is ignored.
template <typename T>
void RemoveKeepingOrder(std::vector<T*>& list, T& item) {
  auto found = std::find(list.begin(), list.end(), &item);
  if (found != list.end()) list.erase(found);
}

}  // namespace

RenderSystem::RenderSystem(World& world) : world_(world), pictures_(std::make_unique<PictureWriter>()) {}
RenderSystem::~RenderSystem() = default;

// The old output is destroyed before the window changes and the new output takes over. Shader
// preparation belongs to one output, so its queue and history start again empty. A null window
// means a headless run; with a window, an output is required, since screenSize and OnRender then
// use output_ without checking it.
void RenderSystem::UseOutput(Window* window, std::unique_ptr<GraphicsOutput> output) {
  output_.reset();
  window_ = window;
  shadersToPrepare_.clear();
  shadersAskedFor_.clear();
  framePartsPrepared_ = false;
  output_ = std::move(output);
}

void RenderSystem::AddOverlay(std::function<void()> draw) { overlays_.push_back(std::move(draw)); }

// The last deferred picture is read first, so that this final Collect comes after it was handed to
// the writer.
void RenderSystem::FinishScreenshots() {
  ReadDrawnPicture();
  pictures_->Collect(screenshotsWritten_, true);
}

void RenderSystem::RequestScreenshot(std::string path) { pendingScreenshots_.push_back(std::move(path)); }

// An everyN of 0 or less, or an empty directory, takes no periodic pictures. The test for a
// positive value also keeps the frame count from being divided by zero.
void RenderSystem::SetScreenshotEveryFrame(std::string directory, int everyN) {
  screenshotDirectory_ = std::move(directory);
  screenshotEvery_ = everyN;
}

// A window with no drawable area, say 800 x 0, falls back to the headless size, just as a run
// without a window does.
glm::ivec2 RenderSystem::screenSize() const {
  if (window_) {
    const glm::ivec2 size = output_->drawableSize();
    if (size.x > 0 && size.y > 0) return size;
  }
  return headlessScreenSize_;
}

Camera* RenderSystem::mainCamera() const {
  for (Camera* camera : cameras_)
    if (camera->isActiveAndEnabled() && camera->gameObject().CompareTag("MainCamera")) return camera;
  return nullptr;
}

Light* RenderSystem::mainLight() const {
  for (Light* light : lights_)
    if (light->isActiveAndEnabled()) return light;
  return nullptr;
}

void RenderSystem::Register(MeshRenderer& renderer) { AddOnce(renderers_, renderer); }
void RenderSystem::Register(Camera& camera) { AddOnce(cameras_, camera); }
void RenderSystem::Register(Light& light) { AddOnce(lights_, light); }
void RenderSystem::Unregister(Camera& camera) { RemoveKeepingOrder(cameras_, camera); }
void RenderSystem::Unregister(Light& light) { RemoveKeepingOrder(lights_, light); }

void RenderSystem::Unregister(MeshRenderer& renderer) {
  RemoveKeepingOrder(renderers_, renderer);
  // A renderer that stops being drawn while seen is no longer seen.
  if (renderer.visible_) {
    renderer.visible_ = false;
    // The flag drops at once, but the callback waits for UpdateVisibility. If this runs inside one
    // of its callbacks, the loop there still reaches the new entry.
    changes_.push_back({Handle<GameObject>(&renderer.gameObject()), false});
  }
}

std::vector<std::uint8_t> RenderSystem::ReadPixels(glm::ivec2& size) const {
  if (!output_) {
    size = {0, 0};
    return {};
  }
  size = screenSize();
  return output_->ReadPixels(size);
}

// Placements are recorded second, so that anything a visibility callback moves is part of this
// step's placement.
void RenderSystem::OnStepEnd() {
  UpdateVisibility();
  if (BlendsSteps()) RecordStepPlacements();
}

bool RenderSystem::BlendsSteps() const { return window_ && world_.simulationStep(); }

void RenderSystem::RecordStepPlacements() {
  for (MeshRenderer* renderer : renderers_) renderer->stepMatrices_.Record(renderer->transform().localToWorldMatrix());
  for (Camera* camera : cameras_) camera->stepPoses_.Record(camera->transform().position(), camera->transform().rotation());
}

// Fraction 0 gives the step before last and 1 the last one: an object that went from x = 2 to x =
// 4 is drawn at 2.5 for fraction 0.25. Without a recorded step, blended_ is false and the drawn
// placement is left alone.
void RenderSystem::BlendPlacements(float fraction) {
  for (MeshRenderer* renderer : renderers_) {
    renderer->blended_ = renderer->stepMatrices_.recorded();
    if (renderer->blended_) renderer->drawMatrix_ = renderer->stepMatrices_.Between(fraction);
  }
  for (Camera* camera : cameras_) {
    camera->blended_ = camera->stepPoses_.recorded();
    if (!camera->blended_) continue;
    camera->drawnPosition_ = camera->stepPoses_.PositionBetween(fraction);
    camera->drawnRotation_ = camera->stepPoses_.RotationBetween(fraction);
  }
}

void RenderSystem::OnRender() {
  if (!window_) {
    drawnRendererCount_ = 0;
    if (!pendingScreenshots_.empty() || screenshotEvery_ > 0) {
      if (!warnedNoWindow_) Log("Screenshots need a window: none is taken without one (headless run)");
      warnedNoWindow_ = true;
      // Dropped so that requests do not pile up over a headless run.
      pendingScreenshots_.clear();
    }
    return;
  }
  pictures_->Collect(screenshotsWritten_, false);
  // A skipped frame leaves framesDrawn_ and drawnRendererCount_ as the last drawn frame set them.
  if (drawOnlyPictures_ && !PictureDue()) return;
  ReadDrawnPicture();  // the framebuffer is about to be drawn over
  PrepareNextShader();
  if (BlendsSteps()) BlendPlacements(world_.time().interpolation);
  DrawFrame();
  for (auto& overlay : overlays_) overlay();
  ++framesDrawn_;
  // Comes after the overlays, so pictures include them, and before Present, while the frame is
  // still there to be read.
  TakeScreenshots();
  if (!unreadPicture_.empty()) {
    // Nobody sees this window: the picture stays in the framebuffer, drawn while the game goes
    // on, and is read when the next picture is due or the run ends.
    output_->Flush();
    return;
  }
  output_->Present();
}

// Queues each shader once. A shader still waiting gets the new use merged in, so asking for opaque
// and later for transparent leaves one entry with both set; one that has already left the queue is
// not queued again.
void RenderSystem::PrepareShaders(const std::vector<ShaderUse>& uses) {
  if (!window_ || drawOnlyPictures_) return;  // a window nobody sees has no first frame to spare
  for (const ShaderUse& use : uses) {
    if (!use.shader) continue;
    auto queued = std::find_if(shadersToPrepare_.begin(), shadersToPrepare_.end(),
                               [&](const ShaderUse& other) { return other.shader == use.shader; });
    if (queued != shadersToPrepare_.end()) {
      queued->opaque = queued->opaque || use.opaque;
      queued->transparent = queued->transparent || use.transparent;
      continue;
    }
    if (std::find(shadersAskedFor_.begin(), shadersAskedFor_.end(), use.shader) != shadersAskedFor_.end()) continue;
    shadersAskedFor_.push_back(use.shader);
    shadersToPrepare_.push_back(use);
  }
}

// Does one piece of work per drawn frame to spread the cost: first the frame parts, then one
// shader a call. Three queued shaders therefore take four frames.
void RenderSystem::PrepareNextShader() {
  if (shadersToPrepare_.empty() || !output_) return;
  const auto started = std::chrono::steady_clock::now();
  if (!framePartsPrepared_) {
    framePartsPrepared_ = true;
    output_->PrepareFrameParts(glm::max(screenSize(), glm::ivec2(1)));
  } else {
    // Copied, because the erase below would invalidate a reference to the front entry.
    const ShaderUse use = shadersToPrepare_.front();
    shadersToPrepare_.erase(shadersToPrepare_.begin());
    output_->PrepareShader(use.shader, screenSize(), use.opaque, use.transparent);
  }
  shaderPreparationMilliseconds_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void RenderSystem::ReadDrawnPicture() {
  if (unreadPicture_.empty()) return;
  glm::ivec2 size;
  std::vector<std::uint8_t> pixels = ReadPixels(size);
  std::vector<std::string> paths;
  paths.swap(unreadPicture_);
  pictures_->Write(std::move(paths), std::move(pixels), size, true);
}

// Uses the same conditions as TakeScreenshots and must stay in step with it: with
// drawOnlyPictures_, a frame this rejects is never drawn. With screenshotEvery_ at 30, frames 30,
// 60 and 90 are due.
bool RenderSystem::PictureDue() const {
  if (!pendingScreenshots_.empty()) return true;
  return screenshotEvery_ > 0 && !screenshotDirectory_.empty() && world_.time().frameCount % screenshotEvery_ == 0;
}

void RenderSystem::UpdateVisibility() {
  // Planes of every enabled camera; a handful at most, kept on the stack.
  constexpr int kMaxCameras = 8;
  glm::vec4 planes[kMaxCameras][6];
  int cameraCount = 0;
  for (Camera* camera : cameras_) {
    // The plane array has room for eight cameras, so the scan stops there; disabled cameras take
    // no slot.
    if (cameraCount == kMaxCameras) break;
    if (!camera->isActiveAndEnabled()) continue;
    ExtractFrustumPlanes(camera->viewProjectionMatrix(), planes[cameraCount++]);
  }

  int visibleCount = 0;
  for (MeshRenderer* renderer : renderers_) {
    bool seen = false;
    if (renderer->isActiveAndEnabled()) {
      const Bounds box = renderer->bounds();
      // One camera that sees the box is enough. With no enabled camera nothing is seen, and
      // renderers that were visible are reported as invisible.
      for (int c = 0; c < cameraCount && !seen; ++c) seen = BoxInFrustum(box, planes[c]);
    }
    visibleCount += seen ? 1 : 0;
    if (seen != renderer->visible_) {
      renderer->visible_ = seen;
      changes_.push_back({Handle<GameObject>(&renderer->gameObject()), seen});
    }
  }
  visibleRendererCount_ = visibleCount;

  // Callbacks run after the scan: they may enable, disable or destroy renderers. Changes they
  // cause (a renderer disabled while seen) are reported in the same pass.
  for (std::size_t i = 0; i < changes_.size(); ++i) {
    GameObject* object = changes_[i].object.get();
    // The object may have been destroyed since the change was queued, or by an earlier callback.
    if (!object) continue;
    const bool visible = changes_[i].visible;
    const auto& components = object->components();
    for (std::size_t k = 0; k < components.size(); ++k) {
      Component* component = components[k].get();
      if (!component->isActiveAndEnabled()) continue;
      if (visible)
        world_.Dispatch(*component, "OnBecameVisible", [component] { component->OnBecameVisible(); });
      else
        world_.Dispatch(*component, "OnBecameInvisible", [component] { component->OnBecameInvisible(); });
    }
  }
  changes_.clear();
}

void RenderSystem::DrawFrame() {
  // Without a camera tagged "MainCamera" the first enabled camera draws, so a scene that lacks
  // the tag still shows.
  Camera* camera = mainCamera();
  for (std::size_t i = 0; !camera && i < cameras_.size(); ++i)
    if (cameras_[i]->isActiveAndEnabled()) camera = cameras_[i];
  // Both the camera and the light may be null here, when the scene has none enabled.
  const FrameStatistics statistics = output_->DrawFrame(screenSize(), camera, mainLight(), sky, renderers_);
  drawnRendererCount_ = statistics.drawnRenderers;
}

void RenderSystem::TakeScreenshots() {
  const long long frame = world_.time().frameCount;
  if (screenshotEvery_ > 0 && !screenshotDirectory_.empty() && frame % screenshotEvery_ == 0) {
    char name[32];
    // Frame 120 becomes frame_000120.png; the padding keeps names in frame order when sorted. Even
    // a 19-digit frame number needs only 30 bytes with the terminator.
    std::snprintf(name, sizeof name, "frame_%06lld.png", frame);
    pendingScreenshots_.push_back((std::filesystem::path(screenshotDirectory_) / name).string());
  }
  if (pendingScreenshots_.empty()) return;
  if (drawOnlyPictures_) {
    // OnRender has already emptied unreadPicture_ through ReadDrawnPicture, so the swap also
    // clears the pending list.
    unreadPicture_.swap(pendingScreenshots_);
    return;
  }

  glm::ivec2 size;
  std::vector<std::uint8_t> pixels = ReadPixels(size);
  // A picture that cannot be written ends the frame with the reason (a run must not go on
  // "taking" screenshots that are not there); in the background, the frame that learns of it.
  std::vector<std::string> paths;
  paths.swap(pendingScreenshots_);
  // The paths are not moved, because the next line still lists them. They were taken off the
  // pending list beforehand, so a write that throws is not tried again on the next frame.
  pictures_->Write(paths, std::move(pixels), size, false);
  screenshotsWritten_.insert(screenshotsWritten_.end(), paths.begin(), paths.end());
}

}  // namespace engine
