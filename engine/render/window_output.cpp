// The render system's output into a Window: kept apart from render_system.cpp so that a program
// which never calls UseWindow links neither the GL renderer nor the window (nor their libraries).

#include <memory>

#include "engine/render/gl_renderer.h"
#include "engine/render/graphics_output.h"
#include "engine/render/render.h"
#include "engine/window/window.h"

namespace engine {
namespace {

class WindowOutput final : public GraphicsOutput {
 public:
  explicit WindowOutput(Window& window) : window_(window) {}

  glm::ivec2 drawableSize() const override { return window_.drawableSize(); }
  FrameStatistics DrawFrame(glm::ivec2 size, const Camera* camera, const Light* light, const SkySettings& sky,
                            const std::vector<MeshRenderer*>& renderers) override {
    gl_.WaitForShownFrame();
    return gl_.DrawFrame(size, camera, light, sky, renderers);
  }
  void PrepareFrameParts(glm::ivec2 size) override { gl_.PrepareFrameParts(size); }
  void PrepareShader(const std::shared_ptr<Shader>& shader, glm::ivec2 size, bool opaque, bool transparent) override {
    gl_.PrepareShader(shader, size, opaque, transparent);
  }
  std::vector<std::uint8_t> ReadPixels(glm::ivec2 size) const override { return gl_.ReadPixels(size); }
  void Flush() const override { gl_.Flush(); }
  void Present() override {
    window_.Swap();
    gl_.FrameShown();
  }

 private:
  Window& window_;
  GlRenderer gl_;
};

}  // namespace

void RenderSystem::UseWindow(Window* window) {
  UseOutput(window, window ? std::make_unique<WindowOutput>(*window) : nullptr);
}

}  // namespace engine
