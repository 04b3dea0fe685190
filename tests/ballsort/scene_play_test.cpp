// The ball-sorting scene as a player meets it, headless with scripted taps on the real level
// file: a level sorted to a win and the next one started from its button, a wrong tap that bursts
// and fails, the way back to the runner with each mode keeping its own level, and the bot.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ballsort_fixture.h"
#include "engine/app/application.h"
#include "engine/core/asset_ref.h"
#include "engine/prefs/prefs.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "options/game_options.h"

namespace {

using ballsorttest::BallSortScene;

// Taps the middle of the UI object at `path`.
void TapControl(BallSortScene& scene, const std::string& path) {
  // Layout runs first so that the rectangle read below is current, even for a control that has
  // only just been shown.
  engine::UI().Layout();
  engine::GameObject* control = scene.world.Find(path);
  // Throwing ends the test with the path in the message instead of dereferencing null. The object
  // must also carry a RectTransform, which is not checked.
  if (!control) throw std::runtime_error("no object '" + path + "' shown");
  scene.Tap(engine::UI().ScreenRect(*control->GetComponent<engine::RectTransform>()).center());
  // The tap is only scripted input until a frame runs, so the button's effect is visible to the
  // caller after this.
  scene.world.Frame();
}

TEST(BallSortScene, SortingTheFirstLevelWinsAndItsButtonStartsTheNext) {
  BallSortScene scene;
  EXPECT_EQ(scene.gm().levelText->text, "LEVEL 1");
  // The line of balls needs this moment after the level start before the taps begin.
  scene.RunFor(0.55f);
  ASSERT_EQ(scene.spawner().movingBalls.size(), 5u);
  EXPECT_TRUE(scene.spawner().leftIcon->activeSelf());
  for (int i = 0; i < 5; ++i) scene.TapLeft();
  // The win comes half a second after the last push, so 0.6 s is just enough to see it.
  scene.RunFor(0.6f);
  EXPECT_TRUE(scene.gm().gameWon);
  EXPECT_EQ(scene.Plays("tap_left"), 5);
  // The next button appears some time after the win, so it cannot be tapped straight away.
  scene.RunFor(1.5f);
  TapControl(scene, "Canvas/NextButton");
  EXPECT_EQ(scene.gm().levelText->text, "LEVEL 2");
  EXPECT_EQ(scene.spawner().instructionText->text, "TAP ON RIGHT SIDE TO PULL THE BALL RIGHT");
  // The five points of level 1, one per ball, carry over into level 2.
  EXPECT_EQ(scene.gm().scoreText->text, "5");
  EXPECT_TRUE(scene.gm().scoreText->gameObject().activeSelf());
}

// The scene's scenery (ground, track, pools) is drawn flat: no shadows cast or received.
TEST(BallSortScene, TheSceneryIsDrawnWithoutShadows) {
  BallSortScene scene;
  for (const char* path : {"Ground", "Track", "Pool/LeftPool/Floor"}) {
    SCOPED_TRACE(path);
    const engine::GameObject* object = scene.world.Find(path);
    // A null here would be dereferenced on the next line, so the test stops at once.
    ASSERT_NE(object, nullptr);
    const auto* renderer = object->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->shadowCasting);
    EXPECT_FALSE(renderer->receiveShadows);
  }
}

TEST(BallSortScene, AWrongTapBurstsTheBallInThePoolAndFailsUntilRetried) {
  BallSortScene scene;
  scene.StartLevel(3);  // left, left, left, right, right, right
  // The first tap has to be correct, because a wrong tap does not start a waiting line, as the end
  // of this test shows.
  scene.TapLeft();
  scene.TapRight();  // a left ball to the right
  // This leaves time for the misplaced ball to reach the pool and burst, and for the level to
  // fail.
  scene.RunFor(1.5f);
  EXPECT_TRUE(scene.gm().gameLost);
  EXPECT_EQ(scene.gm().lastRemark, "WRONG SIDE");
  EXPECT_EQ(scene.gm().statusText->text, "Failed");
  EXPECT_EQ(scene.Plays("explosion"), 1);
  TapControl(scene, "Canvas/RetryButton");
  EXPECT_FALSE(scene.gm().gameOver);
  EXPECT_EQ(scene.gm().levelText->text, "LEVEL 3");
  // The retry puts out all six balls again, including the one already sorted and the one that
  // burst.
  EXPECT_EQ(scene.spawner().movingBalls.size(), 6u);
  scene.RunFor(0.55f);
  scene.TapRight();  // the front ball is left: the line does not start
  EXPECT_FALSE(scene.spawner().startBall);
}

TEST(BallSortScene, TheModeSwitchLeadsToTheRunnerAndEachModeKeepsItsOwnLevel) {
  BallSortScene scene;
  scene.RunFor(0.55f);
  for (int i = 0; i < 5; ++i) scene.TapLeft();
  scene.RunFor(0.6f);
  // The counter moves on with the win itself; the next button has not been tapped.
  ASSERT_EQ(scene.gm().currentLevel, 2);
  TapControl(scene, "PauseMenu/MenuButton");
  TapControl(scene, "PauseMenu/Backdrop/Panel/Runner");
  // TapControl has already run one frame for the tap; this further one lets the scene change
  // finish before the active scene is checked.
  scene.world.Frame();
  EXPECT_EQ(scene.world.activeScene(), flow::kRunnerSceneIndex);
  EXPECT_EQ(scene.gm().currentLevel, 1);
  // The default of 0 comes back, so winning in this mode has stored no level under the runner's
  // key.
  EXPECT_EQ(engine::Prefs::GetInt(flow::GameManager::kLevelKey, 0), 0);
  EXPECT_EQ(engine::Prefs::GetInt("BallSortLevel", 0), 2);
  scene.world.GetSystem<engine::SceneManager>().LoadSceneNow(flow::kBallSortSceneIndex);
  scene.world.Frame();
  EXPECT_EQ(scene.gm().levelText->text, "LEVEL 2");
}

TEST(BallSortScene, ASceneNamingABrokenLevelFileIsRefusedNamingTheSceneAndTheLevelFile) {
  // The scene loader has to know the LevelData type before it can read the scene file below.
  flowtest::RegisterAllTypes();
  // The process id keeps test programs running at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("slicerun-ballsort-bad-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // The palettes and the record are well formed, so the number of records is what gets refused: 1,
  // where at least 13 are needed.
  std::ofstream(folder / "few.json") << R"({"leftColors": [[1, 0, 0]], "rightColors": [[0, 0, 1]], "levelInfo": [
      {"ballCount": 5, "leftColorCount": 1, "rightColorCount": 1}]})";
  std::ofstream(folder / "scene.json") << R"({"objects": [{"name": "Levels", "components": [
      {"type": "LevelData", "fields": {"levels": {"asset": "few.json"}}}]}]})";
  // The content directory is shared by the whole program, so it is remembered here and put back at
  // the end for the tests that follow.
  const std::string previousContent = engine::Assets::ContentDirectory();
  // The scene names its level file as just "few.json", which is looked up in the content
  // directory.
  engine::Assets::SetContentDirectory(folder.string());
  engine::World world;
  try {
    engine::LoadSceneFile(world, (folder / "scene.json").string(), 0);
    ADD_FAILURE() << "loaded";
  } catch (const engine::SceneError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("scene.json"), std::string::npos) << message;
    EXPECT_NE(message.find("LevelData.levels"), std::string::npos) << message;
    // The level table's own message must survive inside the scene loader's, so that the error
    // leads from scene to field to level file.
    EXPECT_NE(message.find("few.json: levelInfo: holds 1 records"), std::string::npos) << message;
  }
  engine::Assets::SetContentDirectory(previousContent);
  std::filesystem::remove_all(folder);
}

TEST(BallSortScene, PausingStoresTheModesOwnCounterAndTheSceneResumesThere) {
  BallSortScene scene;
  scene.StartLevel(7);
  // The pause alone must store the counter; no level is won or lost before the value is read back.
  scene.world.NotifyPause(true);
  EXPECT_EQ(engine::Prefs::GetInt("BallSortLevel", 0), 7);
  EXPECT_EQ(engine::Prefs::GetInt(flow::GameManager::kLevelKey, 0), 0) << "the runner's counter is left alone";
  scene.saveData.Reopen();  // as the next run of the program would
  scene.world.GetSystem<engine::SceneManager>().LoadSceneNow(flow::kBallSortSceneIndex);
  scene.world.Frame();
  EXPECT_EQ(scene.gm().levelText->text, "LEVEL 7");
  EXPECT_EQ(scene.spawner().index, 7);
}

TEST(BallSortScene, GameModesMapToTheirScenes) {
  EXPECT_EQ(flow::SceneIndexOfMode("runner", 3), 1);
  EXPECT_EQ(flow::SceneIndexOfMode("ballsort", 3), 2);
  // The second argument is the number of scenes. With 4, index 3 exists and is used; with 3, the
  // last index is 2, so the roller falls back to the runner at 1. An unknown mode throws instead
  // of falling back.
  EXPECT_EQ(flow::SceneIndexOfMode("roller", 4), 3);
  EXPECT_EQ(flow::SceneIndexOfMode("roller", 3), 1) << "the runner stands in while there is no roller scene";
  EXPECT_THROW(flow::SceneIndexOfMode("golf", 4), std::invalid_argument);
}

TEST(BallSortScene, TheBotWinsFiveLevelsFromTheBootSceneWithEveryBallSorted) {
  flowtest::RegisterAllTypes();
  flowtest::TemporarySaveData saveData;
  const auto report = std::filesystem::temp_directory_path() / ("slicerun-ballsort-" + std::to_string(::getpid()) + ".jsonl");
  {
    // The frame limit is only a ceiling: the run should stop by itself after five levels, which
    // the framesRun check below confirms.
    const options::ProgramOptions options = options::ParseProgramCommandLine(
        {"--headless", "--autoplay", "--mode", "ballsort", "--levels", "5", "--seed", "7", "--report", report.string(), "--frames", "20000"});
    // Declared before the application, these options are destroyed after it and so stay in force
    // for the whole run.
    const options::ScopedGameOptions gameOptions(options.game);
    engine::Application application(options.engine);
    engine::World& world = application.world();
    // The recording backend and the fixed screen size are set before any scene loads, so that the
    // run needs neither a sound device nor a window.
    world.GetSystem<engine::AudioSystem>().UseBackend(std::make_unique<engine::RecordingAudioBackend>());
    world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize({540, 960});
    auto& scenes = world.GetSystem<engine::SceneManager>();
    scenes.LoadBuildList();
    // Scene 0 is the boot scene, and the --mode option decides where it leads, so the switch to
    // ball sorting is tested too.
    scenes.LoadSceneNow(0);
    EXPECT_EQ(application.Run(), 0);
    EXPECT_LT(application.framesRun(), 20000) << "five levels end the run";
    EXPECT_EQ(world.activeScene(), flow::kBallSortSceneIndex);
  }
  std::vector<nlohmann::json> lines;
  std::ifstream file(report);
  // The report holds one JSON object per line, and a malformed line makes parse throw and fails
  // the test.
  for (std::string line; std::getline(file, line);) lines.push_back(nlohmann::json::parse(line));
  std::filesystem::remove(report);
  ASSERT_EQ(lines.size(), 5u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const nlohmann::json& line = lines[i];
    EXPECT_EQ(line["mode"], "ballsort");
    // Levels must appear in order from 1 without repeats, so a lost and retried level would show
    // up here.
    EXPECT_EQ(line["level"], static_cast<int>(i) + 1);
    EXPECT_EQ(line["won"], true);
    // Without this check, a level reporting 0 of 0 balls would pass the comparison below.
    EXPECT_GT(line["balls_total"].get<int>(), 0);
    EXPECT_EQ(line["balls_sorted"], line["balls_total"]);
    // The line is const, so operator[] needs the key to exist: the report is expected to write
    // figure with a null value, not leave it out.
    EXPECT_TRUE(line["figure"].is_null());
  }
}

}  // namespace
