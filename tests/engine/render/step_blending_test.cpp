// A displayed frame that falls between two steps draws what moves between where the two steps
// left it, so motion does not stop and jump at frame rates that are no multiple of the step's.

#include <gtest/gtest.h>

#include "engine/render/primitives.h"
#include "tests/engine/render/offscreen_scene.h"

namespace render_test {
namespace {

// Moves its object 0.6 units along x every step.
struct Slider : engine::Component {
  void Update() override { transform().Translate(glm::vec3(0.6f, 0.0f, 0.0f)); }
};

TEST_F(OffscreenScene, AMovingObjectIsDrawnBetweenItsLastTwoSteps) {
  world->SetSimulationStep(1.0f / 60.0f);
  AddGroundCameraAndSun();
  engine::GameObject* box = AddMeshObject(*world, "Box", engine::CreateCubeMesh(glm::vec3(0.4f)),
                                          Lit(glm::vec4(0.9f, 0.1f, 0.1f, 1)), glm::vec3(-2.0f, 0.2f, 0.0f));
  box->AddComponent<Slider>();
  auto* renderer = box->GetComponent<engine::MeshRenderer>();
  const engine::Transform& placement = box->transform();
  world->Frame(1.0f / 60.0f);
  world->Frame(1.0f / 60.0f);  // two steps recorded: x = -1.4 (previous), -0.8 (last)

  world->Frame(0.5f / 60.0f);  // no step: the picture lies half way
  EXPECT_EQ(world->stepsInLastFrame(), 0);
  EXPECT_NEAR(renderer->drawMatrix()[3].x, placement.position().x - 0.3f, 1e-4f);
  world->Frame(0.25f / 60.0f);
  EXPECT_NEAR(renderer->drawMatrix()[3].x, placement.position().x - 0.15f, 1e-4f);
  EXPECT_NEAR(camera->drawnPosition().x, camera->transform().position().x, 1e-5f) << "a still camera stays put";

  // A jump is drawn where it lands, not swept across the screen.
  box->transform().SetPosition(glm::vec3(30.0f, 0.2f, 0.0f));
  world->Frame(0.75f / 60.0f);
  EXPECT_NEAR(renderer->drawMatrix()[3].x, placement.position().x, 1e-4f);
}

TEST_F(OffscreenScene, WithoutASimulationStepObjectsAreDrawnWhereTheyAre) {
  AddGroundCameraAndSun();
  engine::GameObject* box = AddMeshObject(*world, "Box", engine::CreateCubeMesh(glm::vec3(0.4f)),
                                          Lit(glm::vec4(0.9f, 0.1f, 0.1f, 1)), glm::vec3(-2.0f, 0.2f, 0.0f));
  box->AddComponent<Slider>();
  world->Frames(3);
  EXPECT_EQ(box->GetComponent<engine::MeshRenderer>()->drawMatrix(), box->transform().localToWorldMatrix());
}

}  // namespace
}  // namespace render_test
