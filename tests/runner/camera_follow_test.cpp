// The follow camera: smoothed following with frozen axes, the end-of-level turn and zoom, the
// confetti after a win only, and the snap back at the next level start.

#include <gtest/gtest.h>

#include <cmath>

#include "building/build_manager.h"
#include "play/level_setter.h"
#include "runner/camera_follow.h"
#include "presentation/smooth_damp.h"
#include "tests/presentation/presentation_scene.h"

namespace presentationtest {
namespace {

// The camera behind a runner, and the model builder as the play scene has it: at every level
// start it stands the level's figure (a unit box) on a pole 3 units tall ahead of the camera,
// carried by the runner.
struct FollowScene : PresentationScene {
  FollowScene() {
    engine::World::LifecycleBatch batch(world);
    runner = world.CreateObject("Runner");
    engine::GameObject* pole = world.CreateObject("Pole");
    pole->SetTag("Pole");
    pole->transform().SetPosition({0, 1.5f, 4});
    pole->transform().SetParent(&runner->transform(), true);
    AddBox(*pole, {0.3f, 3.0f, 0.3f});
    auto* setter = world.CreateObject("LevelSetter")->AddComponent<play::LevelSetter>();
    setter->level0 = world.CreateTemplate("Level0");
    setter->levels.emplace_back(world.CreateTemplate("Level1"));
    engine::GameObject* figure = world.CreateTemplate("Figure");
    AddBox(*figure, glm::vec3(1.0f));
    setter->characterList.emplace_back(figure);
    builder = world.CreateObject("BuildManager")->AddComponent<building::BuildManager>();
    follow = cameraObject->AddComponent<runner::CameraFollow>();
    follow->target = runner;
  }
  static void AddBox(engine::GameObject& object, glm::vec3 size) {
    object.AddComponent<engine::MeshFilter>()->sharedMesh.asset = engine::CreateCubeMesh(size);
    object.AddComponent<engine::MeshRenderer>();
  }
  // The centre of the figure standing on the pole in this level.
  glm::vec3 ModelCentre() const { return builder->target->GetComponentInChildren<engine::MeshRenderer>()->bounds().center; }

  engine::GameObject* runner = nullptr;
  building::BuildManager* builder = nullptr;
  runner::CameraFollow* follow = nullptr;
};

TEST(SmoothDamp, ClosesMostOfAStepInTheSmoothingTimeWithoutOvershoot) {
  glm::vec3 velocity(0.0f), position(0.0f);
  const glm::vec3 target(10, 0, 0);
  float highest = 0.0f;
  for (int i = 0; i < 6; ++i) position = presentation::SmoothDamp(position, target, velocity, 0.1f, 1.0f / 60.0f);
  EXPECT_GT(position.x, 5.0f) << "after 0.1 s";
  for (int i = 0; i < 120; ++i) {
    position = presentation::SmoothDamp(position, target, velocity, 0.1f, 1.0f / 60.0f);
    highest = std::max(highest, position.x);
  }
  EXPECT_LE(highest, 10.0f);
  EXPECT_NEAR(position.x, 10.0f, 1e-3f);
  // One long step lands where many short ones do.
  glm::vec3 v1(0.0f), v2(0.0f), a(0.0f), b(0.0f);
  a = presentation::SmoothDamp(a, target, v1, 0.1f, 0.2f);
  for (int i = 0; i < 4; ++i) b = presentation::SmoothDamp(b, target, v2, 0.1f, 0.05f);
  EXPECT_NEAR(a.x, b.x, 1e-4f);
}

TEST(CameraFollow, FollowsTheRunnerSmoothlyAndHoldsAFrozenAxis) {
  for (bool freezeX : {true, false}) {
    FollowScene s;
    s.world.Frame();
    s.follow->freezeX = freezeX;
    const glm::quat rotation = s.cameraObject->transform().rotation();
    const glm::vec3 start = s.cameraObject->transform().position();
    for (int i = 0; i < 90; ++i) {
      s.runner->transform().SetPosition(s.runner->transform().position() + glm::vec3(0.03f, 0.0f, 0.1f));
      s.world.Frame();
      if (freezeX) { EXPECT_FLOAT_EQ(s.cameraObject->transform().position().x, start.x); }
    }
    const glm::vec3 camera = s.cameraObject->transform().position();
    const glm::vec3 runner = s.runner->transform().position();
    // A critically damped follow with a 0.1 s smoothing time trails a steady motion by
    // speed x 0.1 s, less half a frame's step (the runner moves before the camera each frame):
    // 0.6 - 0.05 along z at 6 units a second, 0.18 - 0.015 along x at 1.8.
    EXPECT_NEAR(camera.z, start.z + runner.z - 0.55f, 0.01f) << freezeX;
    EXPECT_NEAR(camera.x, freezeX ? start.x : start.x + runner.x - 0.165f, 0.01f) << freezeX;
    EXPECT_FLOAT_EQ(camera.y, start.y);
    EXPECT_EQ(s.cameraObject->transform().rotation(), rotation) << "following never turns the camera";
  }
}

TEST(CameraFollow, TheLevelEndTurnsToTheModelAndZoomsAndOnlyAWinThrowsConfetti) {
  for (bool won : {true, false}) {
    FollowScene s;
    s.world.Frame();
    if (won) s.gm->GameWon();
    else s.gm->GameFailed("INCOMPLETE");
    s.world.Frames(84);  // 1.4 s
    EXPECT_FALSE(s.gm->confParent) << "not before the turn completes";
    EXPECT_GT(s.camera->fieldOfView, 66.0f);
    s.world.Frames(8);
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, 70.0f);
    ASSERT_TRUE(s.builder->target);
    const glm::vec3 toModel = glm::normalize(s.ModelCentre() - s.cameraObject->transform().position());
    EXPECT_GT(glm::dot(s.cameraObject->transform().forward(), toModel), 0.999f) << won;
    EXPECT_EQ(static_cast<bool>(s.gm->confParent), won) << won;
    ASSERT_NE(s.world.Find("LookAt"), nullptr);
  }
}

TEST(CameraFollow, ARetryRightAfterTheLevelEndPutsTheCameraBackAtOnce) {
  FollowScene s;
  s.world.Frame();
  const glm::vec3 position = s.cameraObject->transform().position();
  const glm::quat rotation = s.cameraObject->transform().rotation();
  const float fov = s.camera->fieldOfView;
  for (int i = 0; i < 30; ++i) {
    s.runner->transform().SetPosition(s.runner->transform().position() + glm::vec3(0, 0, 0.15f));
    s.world.Frame();
  }
  s.gm->GameFailed("INCOMPLETE");
  s.world.Frames(20);  // halfway through the turn
  s.runner->transform().SetPosition({0, 0, 0});
  s.gm->Retry();
  EXPECT_EQ(s.cameraObject->transform().position(), position);
  EXPECT_EQ(s.cameraObject->transform().rotation(), rotation);
  EXPECT_FLOAT_EQ(s.camera->fieldOfView, fov);
  EXPECT_TRUE(s.follow->followTarget);
  s.world.Frames(30);
  EXPECT_NEAR(glm::distance(s.cameraObject->transform().position(), position), 0.0f, 1e-3f)
      << "no motion left over from the last level";
  EXPECT_FLOAT_EQ(s.camera->fieldOfView, fov) << "the zoom was cancelled";
}

}  // namespace
}  // namespace presentationtest
