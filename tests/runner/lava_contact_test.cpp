// Lava eats the model only while the runner's body (its capsule) is over it: lava that passes
// just beside the body, where a marker drawn wider than the body would have reached, takes
// nothing; lava under the body's side takes pieces.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/app/application.h"
#include "engine/audio/audio.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "runner_fixture.h"

namespace runnertest {
namespace {

TEST(RunnerLava, TakesPiecesOnlyWhenTheBodyIsOverIt) {
  struct Case {
    const char* what;
    float lavaInnerEdgeX;  // the lava's edge nearest the runner, which runs straight along x = 0
    bool eats;
  };
  // The body's capsule is 0.32 wide each side of the runner's x.
  const Case cases[] = {
      {"lava 0.45 aside: beside the body", 0.45f, false},
      {"lava 0.36 aside: just beside the body", 0.36f, false},
      {"lava 0.2 aside: under the body's side", 0.2f, true},
  };
  for (const Case& c : cases) {
    RunnerScene s;
    for (float z : {2.0f, 3.0f, 4.0f}) s.Item("CollectableBuild", {0, 0.4f, z});
    // The lava zone's trigger as the level prefab has it: 2.4 wide, 2 high, 1 deep.
    const float width = 2.4f;
    s.Item("Lava", {c.lavaInnerEdgeX + width * 0.5f, 1.0f, 8.0f}, {width, 2.0f, 1.0f});
    s.UntilStarted();
    s.TouchAndHold();
    for (int i = 0; i < 600 && s.runnerObject->transform().position().z < 6.0f; ++i) s.world.Frame();
    const int built = s.builder->upCount;
    ASSERT_EQ(built, 3) << c.what;
    for (int i = 0; i < 600 && s.runnerObject->transform().position().z < 11.0f; ++i) s.world.Frame();
    EXPECT_NEAR(s.runnerObject->transform().position().x, 0.0f, 1e-3f) << c.what;
    EXPECT_EQ(s.builder->upCount < built, c.eats) << c.what << ": " << built << " pieces before, " << s.builder->upCount << " after";
  }
}

// What the play scene shows under the runner while the model is built marks the body: it lies
// within the capsule's footprint, so what the player sees over lava is what the lava touches.
TEST(RunnerLava, TheMarkUnderTheRunnerInThePlaySceneIsNoWiderThanTheBody) {
  RegisterAllTypes();
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("slicerun-plate-" + std::to_string(::getpid()));
  engine::Prefs::Close();
  {
    engine::Application application(engine::ParseCommandLine({"--headless", "--data-dir", data.string()}));
    engine::World& world = application.world();
    world.GetSystem<engine::AudioSystem>().UseBackend(std::make_unique<engine::RecordingAudioBackend>());
    auto& scenes = world.GetSystem<engine::SceneManager>();
    scenes.LoadBuildList();
    scenes.LoadSceneNow(1);
    auto* runner = world.FindObjectOfType<runner::CharacterLogic>();
    ASSERT_TRUE(runner && runner->plateParent && runner->controller);
    world.Frame();  // the level starts and hides the mark; the first piece shows it
    runner->ShowPlate(true);
    const auto* mark = runner->plateParent->GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_TRUE(mark);
    const engine::Bounds bounds = mark->bounds();
    const glm::vec3 body = runner->transform().position();
    const float radius = runner->controller->radius;
    EXPECT_LE(bounds.max().x - body.x, radius + 0.01f);
    EXPECT_LE(body.x - bounds.min().x, radius + 0.01f);
    EXPECT_LE(bounds.max().z - body.z, radius + 0.01f);
    EXPECT_LE(body.z - bounds.min().z, radius + 0.01f);
  }
  engine::Prefs::Close();
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
}

}  // namespace
}  // namespace runnertest
