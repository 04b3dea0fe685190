#pragma once
// A fixture that renders through the GL backend into an offscreen 270 x 480 window: a world whose
// render system draws into it, and a ground, camera and sun in one call. Other suites (the UI's
// text and filled-image checks) derive from it and draw through RenderSystem::AddOverlay.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/primitives.h"
#include "engine/window/window.h"
#include "tests/engine/render/render_test_support.h"

namespace render_test {

class OffscreenScene : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterOnce();
    window = std::make_unique<engine::Window>(engine::WindowOptions{270, 480, "render test", false, false});
    world = std::make_unique<engine::World>();
    render = &world->GetSystem<engine::RenderSystem>();
    render->UseWindow(window.get());
  }
  void TearDown() override {
    world.reset();  // GL objects go while the context lives
    window.reset();
  }

  // The scene every test starts from: a grey ground plane, a camera above and behind the origin
  // looking at it, and a sun from above-left-behind casting shadows.
  void AddGroundCameraAndSun() {
    AddMeshObject(*world, "Ground", engine::CreatePlaneMesh(glm::vec2(12.0f)), Lit(glm::vec4(0.8f, 0.8f, 0.8f, 1)));
    camera = AddMainCamera(*world, glm::vec3(0.0f, 5.0f, -7.0f), glm::vec3(0.0f, 0.8f, 0.0f));
    sun = AddSun(*world, glm::vec3(50.0f, 35.0f, 0.0f));
  }
  static std::shared_ptr<engine::Material> Lit(const glm::vec4& colour, const std::string& shader = "standard") {
    auto material = std::make_shared<engine::Material>(shader);
    material->SetColor(engine::Color(colour));
    return material;
  }
  glm::vec2 Screen(const glm::vec3& world) const { return glm::vec2(camera->WorldToScreenPoint(world)); }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::World> world;
  engine::RenderSystem* render = nullptr;
  engine::Camera* camera = nullptr;
  engine::Light* sun = nullptr;
};

}  // namespace render_test
