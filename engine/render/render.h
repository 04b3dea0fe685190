#pragma once
// The render system: draws every enabled MeshRenderer through the main camera (the first enabled
// camera when none is tagged "MainCamera"), with one
// directional light, its shadow map and a sky gradient, then the overlays (the UI), then takes
// requested screenshots, then shows the frame. It runs in the World's render step (after the
// tweens, before the end of the frame).
//
// Backends: with a Window (UseWindow) frames are drawn with OpenGL 3.3 core; without one (null
// or never set) nothing is drawn and no GL call is made. Everything the game can observe is the
// same on both: which renderers the cameras see (OnBecameVisible / OnBecameInvisible to the
// components of the renderer's object), camera conversions, bounds, materials.
//
// Visibility: a renderer is visible while its world bounds meet the view of at least one enabled
// camera. Each change is reported once, in the render step of the frame it happens, to the
// enabled components on the renderer's (active) object: OnBecameVisible when a renderer starts
// being seen, OnBecameInvisible when it stops being seen (also when it is disabled while seen).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/color.h"
#include "engine/core/world.h"

namespace engine {

class Window;
class Camera;
class Light;
class MeshRenderer;
class GraphicsOutput;
class PictureWriter;
class Shader;

// Colours of the sky drawn behind everything: `top` straight up, `horizon` at eye level,
// `ground` below the horizon. `ambient` lights every lit surface from all sides.
struct SkySettings {
  Color top{0.36f, 0.62f, 0.95f, 1.0f};
  Color horizon{0.86f, 0.92f, 0.98f, 1.0f};
  Color ground{0.62f, 0.66f, 0.72f, 1.0f};
  Color ambient{0.36f, 0.38f, 0.44f, 1.0f};
};

class RenderSystem : public WorldSystem {
 public:
  explicit RenderSystem(World& world);
  ~RenderSystem() override;

  // Draws into `window` from now on; null goes back to the null backend. The window must outlive
  // the system or be detached first, and its GL context must be current on this thread.
  // (Defined in window_output.cpp: only programs that call it link GL and the window.)
  void UseWindow(Window* window);
  Window* window() const { return window_; }
  bool hasGraphics() const { return window_ != nullptr; }

  // Called every frame after the 3D pass, before screenshots and the swap (the UI draws here).
  void AddOverlay(std::function<void()> draw);
  void ClearOverlays() { overlays_.clear(); }

  // Writes the next drawn frame to `path` (PNG; folders are created; the file appears only
  // once complete). A picture that cannot be written throws FileWriteError from the render step.
  // Without a window one log line says that no screenshot can be taken.
  void RequestScreenshot(std::string path);
  // Writes every `everyN`-th frame to `directory`/frame_NNNNNN.png (N = the frame count);
  // everyN <= 0 stops.
  void SetScreenshotEveryFrame(std::string directory, int everyN);
  // The folder of --screenshots, where the game asks for pictures of its own moments through
  // RequestScreenshot; empty: none are wanted. Setting it takes no picture by itself.
  void SetScreenshotDirectory(std::string directory) { screenshotDirectory_ = std::move(directory); }
  const std::string& screenshotDirectory() const { return screenshotDirectory_; }
  // Paths written so far, in order.
  const std::vector<std::string>& screenshotsWritten() const { return screenshotsWritten_; }
  // With `onlyPictures` set, a frame is drawn only when it is to become a screenshot (one was
  // requested, or an every-N frame is due), the picture is read back when the next one is due
  // (so the GL draws it while the game goes on) and it is encoded and written in the background
  // (see picture_writer.h): for a window nobody sees, such as
  // a headless run that keeps pictures. The pictures are the same as when every frame is drawn.
  void SetDrawOnlyPictures(bool onlyPictures) { drawOnlyPictures_ = onlyPictures; }
  // Waits for pictures still being written in the background and adds them to
  // screenshotsWritten; FileWriteError for one that failed. The end of a run calls it.
  void FinishScreenshots();
  // Frames drawn since the window was set (with SetDrawOnlyPictures, the pictures taken).
  long long framesDrawn() const { return framesDrawn_; }

  // A shader and the passes it is drawn in: opaque (which also casts shadows) or transparent.
  struct ShaderUse {
    std::shared_ptr<Shader> shader;
    bool opaque = true;
    bool transparent = false;
  };
  // Makes the GL ready to draw with `uses` (their programs compiled and the GL's code for the
  // passes they are drawn in made), one shader a drawn frame before it is drawn, so that the
  // first frame of a scene that uses them does not wait for it (a splash screen asks for the next
  // scene's). The first such frame prepares what every lit frame draws with (the shadow map and
  // the sky). A shader drawn before is skipped, one asked for twice is prepared once for both
  // uses; without a window, or with one that draws only pictures, nothing is done.
  void PrepareShaders(const std::vector<ShaderUse>& uses);
  // Real time the frames spent preparing shaders so far, in milliseconds (start-up timings).
  double shaderPreparationMilliseconds() const { return shaderPreparationMilliseconds_; }

  // Size of the screen in pixels that cameras convert against: the window's drawable size, or
  // the headless screen size (default 540 x 960) on the null backend.
  glm::ivec2 screenSize() const;
  void SetHeadlessScreenSize(glm::ivec2 size) { headlessScreenSize_ = size; }

  // The first enabled camera (in enabling order) whose object is tagged "MainCamera", or null.
  Camera* mainCamera() const;
  // The light used for lighting and shadows: the first enabled directional light, or null.
  Light* mainLight() const;

  SkySettings sky;

  // Pixels of the last drawn frame (RGBA, rows bottom to top), read back on request. Empty on
  // the null backend. For tests and tools.
  std::vector<std::uint8_t> ReadPixels(glm::ivec2& size) const;

  // Statistics of the last frame.
  int drawnRendererCount() const { return drawnRendererCount_; }
  int visibleRendererCount() const { return visibleRendererCount_; }

  // Each step: the visibility test (OnBecameVisible / OnBecameInvisible callbacks, so they fall on
  // the same steps at any frame rate) and, with a window, the placements to draw between.
  void OnStepEnd() override;
  void OnRender() override;

  // Registration, done by the components themselves when they are enabled and disabled.
  void Register(MeshRenderer& renderer);
  void Unregister(MeshRenderer& renderer);
  void Register(Camera& camera);
  void Unregister(Camera& camera);
  void Register(Light& light);
  void Unregister(Light& light);
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }

 private:
  void UpdateVisibility();
  bool BlendsSteps() const;
  void RecordStepPlacements();
  void BlendPlacements(float fraction);
  void DrawFrame();
  void TakeScreenshots();
  bool PictureDue() const;
  void ReadDrawnPicture();
  void PrepareNextShader();
  void UseOutput(Window* window, std::unique_ptr<GraphicsOutput> output);

  World& world_;
  Window* window_ = nullptr;
  std::unique_ptr<GraphicsOutput> output_;  // set exactly while window_ is
  std::vector<std::function<void()>> overlays_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  struct VisibilityChange;
  std::vector<VisibilityChange> changes_;  // reused every frame
  std::vector<std::string> pendingScreenshots_;
  std::unique_ptr<PictureWriter> pictures_;
  std::vector<std::string> unreadPicture_;  // paths of the picture drawn but not yet read back
  std::vector<std::string> screenshotsWritten_;
  std::string screenshotDirectory_;
  int screenshotEvery_ = 0;
  bool warnedNoWindow_ = false;
  bool drawOnlyPictures_ = false;
  long long framesDrawn_ = 0;
  std::vector<ShaderUse> shadersToPrepare_;  // in the order asked for
  bool framePartsPrepared_ = false;  // the renderer's own: shadow map and sky, before the shaders
  std::vector<std::shared_ptr<Shader>> shadersAskedFor_;  // kept: a pointer stays theirs
  double shaderPreparationMilliseconds_ = 0.0;
  glm::ivec2 headlessScreenSize_{540, 960};
  int drawnRendererCount_ = 0;
  int visibleRendererCount_ = 0;
};

// The current world's render system.
inline RenderSystem& Render() { return World::Current().GetSystem<RenderSystem>(); }

}  // namespace engine
