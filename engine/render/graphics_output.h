#pragma once
// What the render system draws with once it has a window: the GL renderer and the window that
// shows its frames (made by RenderSystem::UseWindow, window_output.cpp). An interface, so that
// the render system itself calls neither GL nor the window: a program that never opens a window
// links and loads neither library.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl_renderer.h"

namespace engine {

class GraphicsOutput {
 public:
  virtual ~GraphicsOutput() = default;

  // The window's drawing buffer in pixels (0 x 0 while it has none).
  virtual glm::ivec2 drawableSize() const = 0;
  // As GlRenderer's functions of the same names (gl_renderer.h).
  virtual FrameStatistics DrawFrame(glm::ivec2 size, const Camera* camera, const Light* light, const SkySettings& sky,
                                    const std::vector<MeshRenderer*>& renderers) = 0;
  virtual void PrepareFrameParts(glm::ivec2 size) = 0;
  virtual void PrepareShader(const std::shared_ptr<Shader>& shader, glm::ivec2 size, bool opaque, bool transparent) = 0;
  virtual std::vector<std::uint8_t> ReadPixels(glm::ivec2 size) const = 0;
  virtual void Flush() const = 0;
  // Shows the frame drawn (the window's buffer swap).
  virtual void Present() = 0;
};

}  // namespace engine
