#pragma once
// The OpenGL 3.3 core backend of the render system (internal to engine/render): GPU copies of
// meshes, textures and shader programs, the shadow pass, the sky and the lit pass.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class Shader;
struct SkySettings;

struct FrameStatistics {
  int drawnRenderers = 0;
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Draws sky, shadow map and every renderer into the default framebuffer of `size` pixels.
  // `camera` may be null (only the sky colour is drawn then).
  FrameStatistics DrawFrame(glm::ivec2 size, const Camera* camera, const Light* light, const SkySettings& sky,
                            const std::vector<MeshRenderer*>& renderers);
  // Compiles `shader`'s programs (lit pass and shadow pass) if they are not yet, and draws a few
  // pixels with each in the states a frame of `size` draws it with (the shadow map and the opaque
  // pass when `opaque`, the blended pass when `transparent`), so that the GL's own compiling for
  // those states is done too. Before a frame's DrawFrame, which draws
  // over those pixels; leaves the state as DrawFrame sets it anyway.
  void PrepareShader(const std::shared_ptr<Shader>& shader, glm::ivec2 size, bool opaque, bool transparent);
  // Makes what a lit frame draws with beyond its materials' shaders: the shadow map, and the
  // sky's program, drawn once in a few pixels so that the GL's own compiling is done too. Like
  // PrepareShader, before a frame's DrawFrame; a frame that needs them makes them anyway.
  void PrepareFrameParts(glm::ivec2 size);
  // RGBA rows bottom to top of the default framebuffer.
  std::vector<std::uint8_t> ReadPixels(glm::ivec2 size) const;
  // Hands the drawing asked for so far to the GL to carry out, without waiting for it.
  void Flush() const;
  // Marks the end of a shown frame's drawing (after its buffer swap).
  void FrameShown();
  // Waits until the GL has carried out the drawing of the frame last marked shown, if any: at
  // most one frame is queued behind the one being drawn. A software GL (llvmpipe) otherwise
  // queues frame after frame while its threads fall behind, each holding its binned triangles
  // in memory (a hardware driver bounds its own queue likewise).
  void WaitForShownFrame();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
