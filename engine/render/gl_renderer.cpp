#include "engine/render/gl_renderer.h"

#include <GL/glcorearb.h>

#include "engine/render/render.h"

namespace engine {

struct GlRenderer::State {};

GlRenderer::GlRenderer() : state_(std::make_unique<State>()) {}
GlRenderer::~GlRenderer() = default;

FrameStatistics GlRenderer::DrawFrame(glm::ivec2 size, const Camera*, const Light*, const SkySettings& sky,
                                      const std::vector<MeshRenderer*>&) {
  glViewport(0, 0, size.x, size.y);
  glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return {};
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(glm::ivec2 size) const {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.x) * size.y * 4);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

}  // namespace engine
