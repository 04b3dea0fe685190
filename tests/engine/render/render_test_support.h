#pragma once
// Helpers for render tests: a world with the render types registered, objects with a mesh and a
// material in one line, and pixel statistics over regions of a frame read back from GL.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render.h"
#include "engine/render/render_types.h"

namespace render_test {

inline void RegisterOnce() {
  static const bool registered = [] {
    engine::RegisterRenderTypes(engine::TypeRegistry::Global());
    return true;
  }();
  (void)registered;
}

inline engine::GameObject* AddMeshObject(engine::World& world, const std::string& name,
                                         std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                                         const glm::vec3& position = glm::vec3(0.0f)) {
  engine::GameObject* object = world.CreateObject(name);
  object->transform().SetPosition(position);
  object->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
  object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
  return object;
}

inline engine::Camera* AddMainCamera(engine::World& world, const glm::vec3& position, const glm::vec3& lookAt) {
  engine::GameObject* object = world.CreateObject("Main Camera");
  object->SetTag("MainCamera");
  object->transform().SetPosition(position);
  object->transform().LookAt(lookAt);
  return object->AddComponent<engine::Camera>();
}

inline engine::Light* AddSun(engine::World& world, const glm::vec3& eulerDegrees) {
  engine::GameObject* object = world.CreateObject("Sun");
  object->transform().SetEulerAngles(eulerDegrees);
  return object->AddComponent<engine::Light>();
}

// A frame read back from GL: RGBA rows from the bottom up, like screen coordinates.
struct Frame {
  glm::ivec2 size{0};
  std::vector<std::uint8_t> pixels;

  glm::vec3 At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * size.x + x) * 4;
    return glm::vec3(pixels[i], pixels[i + 1], pixels[i + 2]) / 255.0f;
  }
  // Mean colour of the pixels within `radius` of a screen point.
  glm::vec3 MeanAround(glm::vec2 point, int radius) const {
    glm::vec3 sum(0.0f);
    int count = 0;
    for (int y = static_cast<int>(point.y) - radius; y <= static_cast<int>(point.y) + radius; ++y)
      for (int x = static_cast<int>(point.x) - radius; x <= static_cast<int>(point.x) + radius; ++x)
        if (x >= 0 && y >= 0 && x < size.x && y < size.y) {
          sum += At(x, y);
          ++count;
        }
    return count ? sum / static_cast<float>(count) : sum;
  }
  // Pixels in rows [rowBegin, rowEnd) for which `test` holds.
  template <typename Test>
  int CountInRows(int rowBegin, int rowEnd, Test test) const {
    int count = 0;
    for (int y = std::max(rowBegin, 0); y < std::min(rowEnd, size.y); ++y)
      for (int x = 0; x < size.x; ++x) count += test(At(x, y)) ? 1 : 0;
    return count;
  }
};

inline Frame ReadFrame(const engine::RenderSystem& render) {
  Frame frame;
  frame.pixels = render.ReadPixels(frame.size);
  return frame;
}

inline float Brightness(const glm::vec3& colour) { return (colour.r + colour.g + colour.b) / 3.0f; }

}  // namespace render_test
