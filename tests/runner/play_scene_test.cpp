// The runner in the game's own play scene, headless: running straight through the first three
// build-coloured items of level 1 in its lane cuts each into two loose pieces that fly to their
// own sides, and the autoplay bot cuts items in level 1.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/audio/audio.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "play/level_setter.h"
#include "options/game_options.h"
#include "presentation/destroy_off_camera.h"
#include "runner_fixture.h"

namespace runnertest {
namespace {

// A save-data folder of the test's own; the process's store (kept open once used) is closed on
// both ends so no other test's settings leak in or out.
struct SavedData {
  SavedData() {
    engine::Prefs::Close();
    folder = std::filesystem::temp_directory_path() / ("slicerun-runner-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  ~SavedData() {
    engine::Prefs::Close();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
};

TEST(RunnerPlayScene, RunningStraightThroughThreeItemsLeavesSixPiecesFlyingToTheirSides) {
  RegisterAllTypes();
  SavedData saved;
  engine::Application application(engine::ParseCommandLine({"--headless", "--data-dir", saved.folder.string()}));
  engine::World& world = application.world();
  world.SetFixedFrameTime(1.0f / 60.0f);
  world.GetSystem<engine::AudioSystem>().UseBackend(std::make_unique<engine::RecordingAudioBackend>());
  world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize({540, 960});
  auto provider = std::make_unique<engine::ScriptedInputProvider>();
  engine::ScriptedInputProvider& finger = *provider;
  world.GetSystem<engine::InputSystem>().SetProvider(std::move(provider));
  auto& scenes = world.GetSystem<engine::SceneManager>();
  scenes.LoadBuildList();
  scenes.LoadSceneNow(1);

  auto* gm = world.FindObjectOfType<flow::GameManager>();
  auto* runner = world.FindObjectOfType<runner::CharacterLogic>();
  ASSERT_TRUE(gm && runner);
  for (int i = 0; i < 120 && !gm->started; ++i) world.Frame();
  // The first three build-coloured items of the level stand in the runner's lane.
  auto* setter = world.FindObjectOfType<play::LevelSetter>();
  ASSERT_TRUE(setter && setter->level);
  std::vector<engine::GameObject*> row;
  for (engine::GameObject* item : world.FindGameObjectsWithTag("CollectableBuild"))
    if (std::abs(item->transform().position().x) < 0.01f) row.push_back(item);
  std::sort(row.begin(), row.end(), [](engine::GameObject* a, engine::GameObject* b) {
    return a->transform().position().z < b->transform().position().z;
  });
  ASSERT_GE(row.size(), 3u);
  row.resize(3);

  finger.HoldTouch({270, 300});
  int pieces = 0;
  for (engine::GameObject* item : row) {
    const float itemZ = item->transform().position().z;
    for (int i = 0; i < 900 && runner->transform().position().z < itemZ + 0.6f; ++i) world.Frame();
    for (int i = 0; i < 12; ++i) world.Frame();  // the halves are on their way
    int right = 0, left = 0;
    for (auto* cleanup : world.FindObjectsOfType<presentation::DestroyOffCamera>()) {
      engine::GameObject& piece = cleanup->gameObject();
      if (std::abs(piece.transform().position().z - itemZ) > 1.5f) continue;
      EXPECT_EQ(piece.layer(), engine::kLoosePiecesLayer);
      EXPECT_EQ(piece.tag(), "Untagged");
      const float x = piece.transform().position().x;
      const float vx = piece.GetComponent<engine::Rigidbody>()->velocity().x;
      if (x > 0.0f && vx > 0.0f) ++right;
      else if (x < 0.0f && vx < 0.0f) ++left;
      else ADD_FAILURE() << "a piece at x " << x << " moving at " << vx;
    }
    EXPECT_EQ(right, 1) << item->name() << " at z " << itemZ;
    EXPECT_EQ(left, 1) << item->name() << " at z " << itemZ;
    pieces += right + left;
  }
  EXPECT_EQ(pieces, 6);
  EXPECT_TRUE(runner->moving);
  EXPECT_NEAR(runner->transform().position().x, 0.0f, 1e-3f) << "pieces never push the runner aside";
}

TEST(RunnerPlayScene, TheBotCutsItemsInLevelOneTheSameWayForASeed) {
  RegisterAllTypes();
  SavedData saved;
  auto run = [&](const std::string& seed) {
    const auto report = saved.folder / ("report-" + seed + ".jsonl");
    // Each run starts from no save data, as a fresh install would: the store the last run left
    // open (it stays open for the process) goes before its folder does.
    engine::Prefs::Close();
    std::filesystem::remove_all(saved.folder / "data");
    const options::ProgramOptions options = options::ParseProgramCommandLine({"--headless", "--autoplay", "--levels", "1", "--seed", seed,
                                                                        "--report", report.string(), "--data-dir",
                                                                        (saved.folder / "data").string(), "--frames", "6000"});
    const options::ScopedGameOptions gameOptions(options.game);
    engine::Application application(options.engine);
    engine::World& world = application.world();
    world.GetSystem<engine::AudioSystem>().UseBackend(std::make_unique<engine::RecordingAudioBackend>());
    world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize({540, 960});
    auto& scenes = world.GetSystem<engine::SceneManager>();
    scenes.LoadBuildList();
    scenes.LoadSceneNow(0);
    EXPECT_EQ(application.Run(), 0);
    std::ifstream file(report);
    std::string line;
    std::getline(file, line);
    return nlohmann::json::parse(line);
  };
  const nlohmann::json first = run("7");
  EXPECT_GE(first["cuts"].get<int>(), 8) << first.dump();
  EXPECT_GE(first["pieces_alive_max"].get<int>(), 2) << first.dump();
  EXPECT_GT(first["sim_seconds"].get<double>(), 20.0) << "the bot plays the whole row";
  const nlohmann::json again = run("7");
  EXPECT_EQ(again["cuts"], first["cuts"]);
  EXPECT_EQ(again["frames"], first["frames"]);
}

}  // namespace
}  // namespace runnertest
