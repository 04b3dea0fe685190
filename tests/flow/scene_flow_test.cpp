// The game's real scenes, headless at a fixed frame time: the boot scene handing over to the play
// scene, the HUD worked by taps, the developer controls, the tuning panels, a scene restart, and
// the level counter kept across two runs of the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/application.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input_provider.h"
#include "engine/render/render.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/analytics.h"
#include "engine/services/vibration.h"
#include "engine/ui/ui.h"
#include "flow/game_manager.h"
#include "flow_fixture.h"
#include "options/game_options.h"
#include "presentation/audio_manager.h"
#include "runner/character_logic.h"
#include "engine/prefs/prefs.h"
#include "tuning/tweak.h"
#include "tuning/tweak2.h"

namespace {

using flow::GameManager;

// Prepares a world the way the game program does, with a scripted finger and silent sound.
engine::ScriptedInputProvider& Prepare(engine::World& world) {
  world.SetFixedFrameTime(1.0f / 60.0f);
  world.GetSystem<engine::AudioSystem>().UseBackend(std::make_unique<engine::RecordingAudioBackend>());
  world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize({540, 960});
  auto provider = std::make_unique<engine::ScriptedInputProvider>();
  engine::ScriptedInputProvider& finger = *provider;
  world.GetSystem<engine::InputSystem>().SetProvider(std::move(provider));
  return finger;
}

class SceneFlowTest : public ::testing::Test {
 protected:
  SceneFlowTest() : finger(Prepare(world)) {
    flowtest::RegisterAllTypes();
    scenes().LoadBuildList();
  }

  engine::SceneManager& scenes() { return world.GetSystem<engine::SceneManager>(); }
  GameManager& gm() {
    auto* found = world.FindObjectOfType<GameManager>();
    if (!found) throw std::runtime_error("no GameManager in the active scene");
    return *found;
  }
  engine::GameObject& Object(const std::string& path) {
    engine::GameObject* found = world.Find(path);
    if (!found) throw std::runtime_error("no object '" + path + "'");
    return *found;
  }
  // A finger tap in the middle of the UI object at `path`, then one more frame.
  void Tap(const std::string& path) {
    engine::UI().Layout();
    const auto* rect = Object(path).GetComponent<engine::RectTransform>();
    const glm::vec2 centre = engine::UI().ScreenRect(*rect).center();
    finger.HoldTouch(centre);
    world.Frame();
    finger.ReleaseTouch();
    world.Frame();
    world.Frame();
  }
  bool Shown(const std::string& path) { return world.Find(path) != nullptr; }

  // These tests work the developer controls too: the run is a --dev one.
  options::ScopedGameOptions developerRun{options::GameOptions{.dev = true}};
  flowtest::TemporarySaveData saveData;
  engine::RecordingAnalytics analytics;
  engine::RecordingVibration vibration;
  engine::World world;
  engine::ScriptedInputProvider& finger;
};

TEST(PlayersBuild, ShowsTheDeveloperControlsOnlyInADevRun) {
  // Every mode's scene: the tuning panels' buttons, the DEV menu's button and the frame counter
  // show with --dev and nowhere else; the player's menu button shows in both.
  const char* developerControls[] = {"Tweak/Open Button", "Tweak2/Open Button", "Tweak/FrameRate", "Canvas/DevButton"};
  const struct {
    int scene;
    bool hasDevMenu;
  } scenes[] = {{1, true}, {2, false}, {3, false}};
  for (const bool dev : {false, true}) {
    options::ScopedGameOptions run{options::GameOptions{.dev = dev}};
    flowtest::RegisterAllTypes();
    flowtest::TemporarySaveData saveData;
    engine::World world;
    Prepare(world);
    auto& sceneManager = world.GetSystem<engine::SceneManager>();
    sceneManager.LoadBuildList();
    for (const auto& scene : scenes) {
      sceneManager.LoadSceneNow(scene.scene);
      world.Frame();
      const std::string label = std::string(dev ? "--dev" : "player") + ", scene " + std::to_string(scene.scene);
      for (const char* path : developerControls) {
        const bool expected = dev && (scene.hasDevMenu || std::string(path) != "Canvas/DevButton");
        // The roller's scene has no tuning panels of its own; the kept ones come along.
        EXPECT_EQ(world.Find(path) != nullptr, expected) << label << ": " << path;
      }
      EXPECT_NE(world.Find("PauseMenu/MenuButton"), nullptr) << label;
    }
  }
}

TEST_F(SceneFlowTest, TheBootSceneStaysAtLeastASecondThenHandsItsServicesToThePlayScene) {
  scenes().LoadSceneNow(0);
  const engine::Handle<presentation::AudioManager> audio = presentation::AudioManager::Instance;
  const engine::Handle<tuning::Tweak> tweak = tuning::Tweak::Instance;
  const engine::Handle<tuning::Tweak2> tweak2 = tuning::Tweak2::Instance;
  ASSERT_TRUE(audio && tweak && tweak2);
  EXPECT_TRUE(Shown("Splash/Title"));

  int bootFrames = 0;
  while (world.activeScene() == 0 && bootFrames < 600) {
    world.Frame();
    ++bootFrames;
  }
  ASSERT_EQ(world.activeScene(), 1);
  EXPECT_GE(bootFrames / 60.0, 1.0) << "the splash was drawn for " << bootFrames << " frames";
  EXPECT_LE(bootFrames, 66) << "the background load ends within a few frames";

  world.Frame();
  EXPECT_FALSE(Shown("Splash/Title"));
  EXPECT_EQ(gm().levelText->text, "LEVEL 1");
  EXPECT_EQ(gm().am.get(), audio.get());
  EXPECT_TRUE(gm().am->soundOn && gm().am->vibrate);
  // The play scene's own copies of the services removed themselves.
  EXPECT_EQ(world.FindObjectsOfType<presentation::AudioManager>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<tuning::Tweak>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<tuning::Tweak2>().size(), 1u);
  EXPECT_EQ(tuning::Tweak::Instance.get(), tweak.get());
  EXPECT_EQ(tuning::Tweak2::Instance.get(), tweak2.get());
}

TEST_F(SceneFlowTest, ASceneWithLoadMainScenePassesToThePlaySceneOnItsFirstFrame) {
  const auto file = std::filesystem::temp_directory_path() / ("slicerun-loader-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"objects": [{"name": "Loader", "components": [{"type": "LoadMainScene"}]}]})";
  scenes().SetBuildList({file.string(), "scenes/play.json"});
  scenes().LoadSceneNow(0);
  engine::RecordingLog log;
  world.Frame();
  std::filesystem::remove(file);
  EXPECT_EQ(world.activeScene(), 1);
  std::vector<std::string> loaderLines;
  for (const std::string& line : log.lines())
    if (line == "Load scene invoked" || line == "askedd to load") loaderLines.push_back(line);
  EXPECT_EQ(loaderLines, (std::vector<std::string>{"Load scene invoked", "askedd to load"}));
}

TEST_F(SceneFlowTest, TheHudWinsFailsRetriesAndAdvancesALevel) {
  scenes().LoadSceneNow(1);
  world.Frame();
  EXPECT_EQ(Object("Canvas/LevelText").GetComponent<engine::Text>()->text, "LEVEL 1");
  EXPECT_TRUE(Shown("Canvas/InstructionText"));
  EXPECT_FALSE(Shown("Canvas/RetryButton") || Shown("Canvas/NextButton") || Shown("Canvas/DevPanel"));

  Tap("Canvas/DevButton");
  ASSERT_TRUE(Shown("Canvas/DevPanel"));
  Tap("Canvas/DevPanel/Win");
  EXPECT_TRUE(gm().gameWon);
  EXPECT_FALSE(Shown("Canvas/NextButton"));
  flowtest::RunFor(world, 1.6f);
  ASSERT_TRUE(Shown("Canvas/NextButton"));
  Tap("Canvas/NextButton");
  EXPECT_EQ(gm().levelText->text, "LEVEL 2");
  EXPECT_FALSE(gm().gameOver);

  Tap("Canvas/DevPanel/Fail");
  EXPECT_TRUE(gm().gameLost);
  EXPECT_EQ(gm().statusText->text, "Failed");
  EXPECT_TRUE(Shown("Canvas/StatusText"));
  ASSERT_TRUE(Shown("Canvas/RetryButton"));
  Tap("Canvas/RetryButton");
  EXPECT_EQ(gm().levelText->text, "LEVEL 2");
  EXPECT_FALSE(Shown("Canvas/RetryButton") || Shown("Canvas/StatusText"));

  Tap("Canvas/DevPanel/PreviousLevel");
  Tap("Canvas/DevPanel/PreviousLevel");
  EXPECT_EQ(gm().levelText->text, "LEVEL 1");
  Tap("Canvas/DevPanel/NextLevel");
  EXPECT_EQ(gm().levelText->text, "LEVEL 2");
  EXPECT_FALSE(gm().gameOver);
}

TEST_F(SceneFlowTest, TheTuningPanelsOpenFromTheirButtonsAndTheSecondClosesTheFirst) {
  scenes().LoadSceneNow(1);
  world.Frame();
  EXPECT_FALSE(Shown("Tweak/Tweek Panel"));
  EXPECT_EQ(tuning::Tweak::Instance->tIdentifierList[3]->text, "FrameRate");
  EXPECT_EQ(Object("Tweak/FrameRate").GetComponent<engine::Text>()->text, "59");  // 1 / (1/60 s), truncated

  Tap("Tweak/Open Button");
  ASSERT_TRUE(Shown("Tweak/Tweek Panel"));
  // Turning the frame-rate toggle off hides the readout.
  Tap("Tweak/Tweek Panel/Toggle 4");
  EXPECT_FALSE(Shown("Tweak/FrameRate"));
  // An entry typed and committed reaches the panel's slot. The slot shows the builder's value;
  // it is cleared first, as a person would.
  Tap("Tweak/Tweek Panel/Input 3");
  for (int i = 0; i < 16 && !Object("Tweak/Tweek Panel/Input 3").GetComponent<engine::InputField>()->text.empty(); ++i)
    engine::UI().DeleteBackward();
  engine::UI().InsertText("0.2");
  engine::UI().SubmitEditing();
  EXPECT_FLOAT_EQ(tuning::Tweak::Instance->ifValueList[2], 0.2f);
  EXPECT_EQ(Object("Tweak/Tweek Panel/Value 3").GetComponent<engine::Text>()->text, "0.2");

  Tap("Tweak2/Open Button");
  EXPECT_FALSE(Shown("Tweak/Tweek Panel"));
  EXPECT_TRUE(Shown("Tweak2/Tweak2 Panel"));
}

TEST_F(SceneFlowTest, RestartReloadsThePlaySceneFromTheStoredCounterAndKeepsTheServices) {
  scenes().LoadSceneNow(1);
  world.Frame();
  const engine::Handle<presentation::AudioManager> audio = presentation::AudioManager::Instance;
  const engine::Handle<tuning::Tweak> tweak = tuning::Tweak::Instance;
  const engine::Handle<GameManager> first = &gm();
  gm().GameWon();
  world.NotifyPause(true);  // stores level 2, and opens the pause menu
  ASSERT_TRUE(Shown("PauseMenu/Backdrop"));
  Tap("PauseMenu/Backdrop/Panel/Resume");
  gm().JumpNextLevel();     // level 3, not stored
  Tap("Canvas/DevButton");
  Tap("Canvas/DevPanel/Restart");
  EXPECT_FALSE(first);
  EXPECT_EQ(gm().currentLevel, 2);
  EXPECT_EQ(gm().levelText->text, "LEVEL 2");
  EXPECT_EQ(presentation::AudioManager::Instance.get(), audio.get());
  EXPECT_EQ(tuning::Tweak::Instance.get(), tweak.get());
  EXPECT_EQ(world.FindObjectsOfType<tuning::Tweak>().size(), 1u);
}

TEST_F(SceneFlowTest, TheBackKeyPausesAndTheMenuSwitchesSoundAndVibrationForGood) {
  scenes().LoadSceneNow(1);
  world.Frame();
  flowtest::RunFor(world, 0.6f);
  finger.PressBack();
  world.Frame();
  ASSERT_TRUE(Shown("PauseMenu/Backdrop"));
  EXPECT_EQ(world.time().timeScale, 0.0f);
  // Paused, a touch on the screen (beside the menu's panel) is the menu's: the runner does not start.
  finger.HoldTouch({270, 40});
  for (int frame = 0; frame < 12; ++frame) world.Frame();  // game time stands still: count frames
  finger.ReleaseTouch();
  world.Frame();
  EXPECT_FALSE(world.FindObjectOfType<runner::CharacterLogic>()->moving);

  Tap("PauseMenu/Backdrop/Panel/Sound");
  Tap("PauseMenu/Backdrop/Panel/Vibration");
  EXPECT_FALSE(presentation::AudioManager::Instance->soundOn);
  EXPECT_FALSE(presentation::AudioManager::Instance->vibrate);
  EXPECT_EQ(Object("PauseMenu/Backdrop/Panel/Sound").GetComponent<engine::Button>()->label, "SOUND: OFF");
  EXPECT_EQ(engine::Prefs::GetInt("SoundOn", 1), 0);
  EXPECT_EQ(engine::Prefs::GetInt("VibrationOn", 1), 0);
  // The mode being played is greyed out in the menu.
  EXPECT_FALSE(Object("PauseMenu/Backdrop/Panel/Runner").GetComponent<engine::Button>()->interactable);
  EXPECT_TRUE(Object("PauseMenu/Backdrop/Panel/BallSort").GetComponent<engine::Button>()->interactable);

  finger.PressBack();
  world.Frame();
  EXPECT_FALSE(Shown("PauseMenu/Backdrop"));
  EXPECT_EQ(world.time().timeScale, 1.0f);

  // The stored switches hold in the next scene, whatever the scene sets.
  presentation::AudioManager::Instance->soundOn = true;
  gm().Restart();
  world.Frame();
  world.Frame();
  EXPECT_FALSE(presentation::AudioManager::Instance->soundOn);
}

TEST_F(SceneFlowTest, PanelsNeverOpenOverEachOtherAndShowOnlyTheSlotsInUse) {
  scenes().LoadSceneNow(1);
  world.Frame();
  Tap("Canvas/DevButton");
  ASSERT_TRUE(Shown("Canvas/DevPanel"));
  Tap("Tweak/Open Button");
  EXPECT_TRUE(Shown("Tweak/Tweek Panel"));
  EXPECT_FALSE(Shown("Canvas/DevPanel"));
  // The first panel: four inputs and the two toggles in use, each labelled; the unused toggles hidden.
  for (const char* slot : {"Label 1", "Label 2", "Label 3", "Label 4", "Toggle Label 1", "Toggle Label 4"}) {
    ASSERT_TRUE(Shown(std::string("Tweak/Tweek Panel/") + slot)) << slot;
    EXPECT_FALSE(Object(std::string("Tweak/Tweek Panel/") + slot).GetComponent<engine::Text>()->text.empty()) << slot;
  }
  for (const char* slot : {"Toggle 2", "Toggle Label 2", "Toggle 3", "Toggle Label 3"})
    EXPECT_FALSE(Shown(std::string("Tweak/Tweek Panel/") + slot)) << slot;
  // The second panel has nothing registered: it says so and shows no blank boxes.
  Tap("Tweak2/Open Button");
  EXPECT_FALSE(Shown("Tweak/Tweek Panel"));
  ASSERT_TRUE(Shown("Tweak2/Tweak2 Panel"));
  EXPECT_TRUE(Shown("Tweak2/Tweak2 Panel/EmptyNote"));
  for (const char* slot : {"Input 1", "Label 1", "Value 4", "Toggle 1", "Toggle Label 4"})
    EXPECT_FALSE(Shown(std::string("Tweak2/Tweak2 Panel/") + slot)) << slot;
  Tap("Canvas/DevButton");
  EXPECT_TRUE(Shown("Canvas/DevPanel"));
  EXPECT_FALSE(Shown("Tweak2/Tweak2 Panel"));
}

// Moves the play scene's level on once, as a finished level would; kept across the scene load.
class WinOnce : public engine::Component {
 public:
  bool done = false;
  void Update() override {
    if (done) return;
    if (auto* controller = world().FindObjectOfType<GameManager>(); controller && controller->started) {
      controller->GameWon();
      done = true;
    }
  }
};

TEST(ProgramRestartTest, TheLevelCounterSurvivesARestartOfTheProgram) {
  flowtest::RegisterAllTypes();
  flowtest::TemporarySaveData saveData;
  engine::RecordingAnalytics analytics;
  auto run = [](bool win) {
    engine::Application application(engine::ParseCommandLine({"--headless", "--frames", "120"}));
    engine::World& world = application.world();
    Prepare(world);
    world.GetSystem<engine::SceneManager>().LoadBuildList();
    world.GetSystem<engine::SceneManager>().LoadSceneNow(0);
    if (win) {
      engine::GameObject* helper = world.CreateObject("WinOnce");
      helper->AddComponent<WinOnce>();
      world.DontDestroyOnLoad(helper);
    }
    EXPECT_EQ(application.Run(), 0);
    return world.FindObjectOfType<GameManager>()->levelText->text;
  };
  EXPECT_EQ(run(true), "LEVEL 1");  // won, the next level not started yet
  saveData.Reopen();                // the program ends and starts again
  EXPECT_EQ(run(false), "LEVEL 2");
}

}  // namespace
