#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/sample_components.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/services/data_directory.h"
#include "engine/render/render_types.h"
#include "engine/scene/prefab_instance.h"
#include "engine/scene/scene_manager.h"

namespace apptest {
namespace {

// Records pauses and can stop the run from inside a frame.
struct PauseProbe : engine::Component {
  static inline std::vector<bool> pauses;
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

// Quits in its 28th step: with frames of 0.1 s, six steps of 1/60 s each, that is the fifth frame.
struct Quitter : engine::Component {
  int updates = 0;
  void Update() override {
    if (++updates == 28) engine::Application::Current()->Quit(3);
  }
};

class ApplicationRun : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    engine::RegisterSceneTypes(registry);
    engine::RegisterSampleTypes(registry);
    engine::RegisterRenderTypes(registry);  // the sample scene shows its objects
    PauseProbe::pauses.clear();
  }
};

TEST_F(ApplicationRun, TheSampleSceneRunsHeadlessForThreeHundredFixedFrames) {
  engine::Application application(engine::ParseCommandLine({"--headless", "--frames", "300"}));
  engine::World& world = application.world();
  world.GetSystem<engine::SceneManager>().SetBuildList({"scenes/sample.json"});
  world.GetSystem<engine::SceneManager>().LoadSceneNow(0);
  world.CreateObject("Probe")->AddComponent<PauseProbe>();

  engine::RecordingLog log;
  EXPECT_EQ(application.Run(), 0);
  EXPECT_EQ(application.framesRun(), 300);
  EXPECT_EQ(world.time().frameCount, 300);
  EXPECT_NEAR(world.time().time, 5.0, 1e-3) << "300 frames of 1/60 s";

  auto* counter = world.FindObjectOfType<engine::FrameCounter>();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->frames, 300);
  EXPECT_TRUE(counter->spinner) << "the scene's component reference is wired";
  EXPECT_TRUE(log.Contains("sample: frame 300, spinner at 90 degrees")) << "five quarter turns at 90 degrees a second";
  EXPECT_EQ(PauseProbe::pauses, std::vector<bool>{true}) << "the end of the run is a pause";
}

TEST_F(ApplicationRun, QuitEndsTheRunAfterTheFrameWithItsCodeAndErrorsGiveOne) {
  engine::Application application(engine::ParseCommandLine({"--headless", "--fixed-dt", "0.1"}));
  application.world().CreateObject("Quitter")->AddComponent<Quitter>();
  EXPECT_EQ(application.Run(), 3);
  EXPECT_EQ(application.framesRun(), 5);
  EXPECT_FLOAT_EQ(application.world().time().displayedFrameTime, 0.1f);
  EXPECT_FLOAT_EQ(application.world().time().deltaTime, 1.0f / 60.0f) << "game time moves in steps of 1/60 s";
  EXPECT_EQ(application.world().time().frameCount, 30) << "the frame that quits runs its steps to the end";

  engine::Application failing(engine::ParseCommandLine({"--headless", "--frames", "10"}));
  failing.world().RunAtEndOfFrame([] { throw std::runtime_error("scenes/x.json: cannot open the file"); });
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(failing.Run(), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "slicerun: scenes/x.json: cannot open the file\n");
}

// Save data that does not reach the disk ends a headless run after that frame, saying why, with
// exit code 2; while every write is committed the run goes on.
TEST_F(ApplicationRun, AHeadlessRunEndsWhenItsProgressCannotBeSaved) {
  struct Saver : engine::Component {
    int updates = 0;
    void Update() override {
      // Six steps a frame at 0.1 s: a write in the third frame's first step.
      if (++updates == 13) engine::Prefs::SetInt("CurrentLevel", 2);
    }
  };
  const auto folder = std::filesystem::temp_directory_path() / ("slicerun-app-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "plain-file") << "a file where the data folder should be";
  struct Case {
    const char* name;
    std::filesystem::path dataFolder;
    int exitCode;
    long long frames;
    std::string error;
  };
  const Case cases[] = {
      {"a data folder that works", folder / "data", 0, 10, ""},
      {"a data folder that cannot be made", folder / "plain-file" / "data", 2, 3,
       "slicerun: progress cannot be saved: the folder " + (folder / "plain-file" / "data").string() +
           " cannot be made (Not a directory)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Application application(engine::ParseCommandLine({"--headless", "--fixed-dt", "0.1", "--frames", "10"}));
    engine::SetDataDirectory(c.dataFolder);
    engine::Prefs::Close();
    application.world().CreateObject("Saver")->AddComponent<Saver>();
    engine::RecordingLog log;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(application.Run(), c.exitCode);
    const std::string error = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(application.framesRun(), c.frames);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel", 0), 2) << "the run keeps the value in memory";
  }
  engine::Prefs::Close();
  engine::SetDataDirectory({});
  std::filesystem::remove_all(folder);
}

// A loop driven from outside (a browser's animation frames) sees the same run as Run's own loop.
TEST_F(ApplicationRun, FramesDrivenOneAtATimeEndAsTheOwnLoopDoes) {
  engine::Application application(engine::ParseCommandLine({"--headless", "--fixed-dt", "0.1"}));
  application.world().CreateObject("Quitter")->AddComponent<Quitter>();
  application.world().CreateObject("Probe")->AddComponent<PauseProbe>();
  application.Begin();
  int frames = 0;
  while (application.RunFrame()) ++frames;
  EXPECT_EQ(frames, 5) << "the frame that quits still counts, the next one does not run";
  EXPECT_FALSE(application.RunFrame()) << "an ended run stays ended";
  EXPECT_TRUE(PauseProbe::pauses.empty()) << "the pause comes with the end, not with the last frame";
  EXPECT_EQ(application.End(), 3);
  EXPECT_EQ(application.framesRun(), 5);
  EXPECT_EQ(PauseProbe::pauses, std::vector<bool>{true});

  engine::Application failing(engine::ParseCommandLine({"--headless", "--frames", "10"}));
  failing.world().CreateObject("Probe")->AddComponent<PauseProbe>();
  failing.world().RunAtEndOfFrame([] { throw std::runtime_error("boom"); });
  PauseProbe::pauses.clear();
  ::testing::internal::CaptureStderr();
  failing.Begin();
  EXPECT_FALSE(failing.RunFrame());
  EXPECT_FALSE(failing.RunFrame());
  EXPECT_EQ(failing.End(), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "slicerun: boom\n");
  EXPECT_TRUE(PauseProbe::pauses.empty()) << "a run that failed hears no pause, as with Run";
}

// Notes, in every drawn frame, whether the scene's frame counter has had its first update yet.
struct DrawProbe : engine::WorldSystem {
  explicit DrawProbe(engine::World& world) : world(world) {}
  void OnRender() override {
    const auto* counter = world.FindObjectOfType<engine::FrameCounter>();
    drawn.push_back({world.activeScene(), counter ? counter->frames : -1});
  }
  struct Drawn {
    int scene;
    int counterFrames;
  };
  engine::World& world;
  std::vector<Drawn> drawn;
};

// Asks for the second scene in its third update.
struct SceneSwitcher : engine::Component {
  int updates = 0;
  void Update() override {
    if (++updates == 3) engine::Scenes().LoadScene(1);
  }
};

TEST_F(ApplicationRun, TheFrameThatSwitchesScenesIsNotDrawnSoNoSceneIsShownUnstarted) {
  engine::Application application(engine::ParseCommandLine({"--headless", "--frames", "8"}));
  engine::World& world = application.world();
  world.GetSystem<engine::SceneManager>().SetBuildList({"scenes/sample.json", "scenes/sample.json"});
  world.GetSystem<engine::SceneManager>().LoadSceneNow(0);
  engine::GameObject* switcher = world.CreateObject("Switcher");
  switcher->AddComponent<SceneSwitcher>();
  world.DontDestroyOnLoad(switcher);
  DrawProbe& probe = world.GetSystem<DrawProbe>();
  engine::RecordingLog log;
  ASSERT_EQ(application.Run(), 0);
  ASSERT_EQ(world.activeScene(), 1);
  EXPECT_EQ(probe.drawn.size(), 7u) << "eight frames, the switching one not drawn";
  for (const DrawProbe::Drawn& drawn : probe.drawn)
    EXPECT_GT(drawn.counterFrames, 0) << "scene " << drawn.scene << " drawn before its first update";
  EXPECT_EQ(probe.drawn.back().scene, 1);
}

// A window's frames without a window: paced, nothing to handle.
struct PacedPlatform : engine::AppPlatform {
  bool BeginFrame() override { return true; }
};

// Asks for the second scene in its third update, at once or read ahead (switching a frame later).
struct SceneSwitcherAhead : engine::Component {
  int updates = 0;
  void Update() override {
    if (++updates == 3) engine::Scenes().LoadSceneAsync(1);
  }
};

// Paced frames wait for their turn (1/60 s apart), except those around a switch: the one that
// switches when it was asked for a frame ahead (it is not drawn) and the new scene's first. Each
// of those is simulated as one frame period.
TEST_F(ApplicationRun, PacedFramesAroundASceneSwitchDoNotWaitForTheirTurn) {
  struct Case {
    const char* name;
    bool ahead;                      // LoadSceneAsync, else LoadScene
    std::vector<int> framesAtOnce;   // frames after the first that do not wait
  };
  const std::vector<Case> cases{
      {"switched at the end of the asking frame", false, {3}},
      {"switched a frame after the asking one", true, {3, 4}},
  };
  constexpr double kPeriodMs = 1000.0 / 60.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Application application(engine::ParseCommandLine({"--frames", "7"}));
    application.SetPlatform(std::make_unique<PacedPlatform>());
    engine::World& world = application.world();
    world.GetSystem<engine::SceneManager>().SetBuildList({"scenes/sample.json", "scenes/sample.json"});
    world.GetSystem<engine::SceneManager>().LoadSceneNow(0);
    engine::GameObject* switcher = world.CreateObject("Switcher");
    if (c.ahead)
      switcher->AddComponent<SceneSwitcherAhead>();
    else
      switcher->AddComponent<SceneSwitcher>();
    world.DontDestroyOnLoad(switcher);
    DrawProbe& probe = world.GetSystem<DrawProbe>();
    engine::RecordingLog log;
    application.Begin();
    std::vector<double> frameMs;
    std::vector<float> frameTimes;
    for (;;) {
      const auto started = std::chrono::steady_clock::now();
      if (!application.RunFrame()) break;
      frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
      frameTimes.push_back(world.time().displayedFrameTime);
    }
    ASSERT_EQ(application.End(), 0);
    ASSERT_EQ(world.activeScene(), 1);
    ASSERT_EQ(frameMs.size(), 7u);
    // The other frames' times are the clock's (a loaded machine makes their waits shorter or
    // longer), so only the frames around the switch are checked.
    double atOnceMs = 0.0;
    for (int frame : c.framesAtOnce) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      atOnceMs += frameMs[frame];
      EXPECT_EQ(frameTimes[frame], static_cast<float>(1.0 / 60.0)) << "one frame period, whatever the clock says";
    }
    EXPECT_LT(atOnceMs, kPeriodMs * static_cast<double>(c.framesAtOnce.size()))
        << "the frames around the switch ran without waiting a period each";
    for (const DrawProbe::Drawn& drawn : probe.drawn)
      EXPECT_GT(drawn.counterFrames, 0) << "scene " << drawn.scene << " drawn before its first update";
    EXPECT_EQ(probe.drawn.back().scene, 1);
  }
}

// Sleeps 20 ms in the first step of each displayed frame and not at all in the others: the time
// of the steps after a frame's first is measured apart from it.
struct SlowFirstStep : engine::Component {
  long long lastFrame = -1;
  void Update() override {
    const long long frame = world().time().displayedFrameCount;
    if (frame == lastFrame) return;
    lastFrame = frame;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
};

TEST_F(ApplicationRun, TheStepsAfterAFramesFirstAreTimedApart) {
  struct Case {
    const char* frameTime;
    int steps;
  };
  for (const Case& c : std::vector<Case>{{"0.05", 3}, {"0.0166667", 1}}) {
    SCOPED_TRACE(c.frameTime);
    engine::Application application(engine::ParseCommandLine({"--headless", "--frames", "3", "--fixed-dt", c.frameTime}));
    application.world().CreateObject("Slow")->AddComponent<SlowFirstStep>();
    application.Begin();
    while (application.RunFrame()) {
      ASSERT_EQ(application.world().stepsInLastFrame(), c.steps);
      EXPECT_GE(application.lastStepMilliseconds(), 20.0 / c.steps) << "every step, the first one's sleep shared out";
      if (c.steps > 1) {
        EXPECT_LT(application.lastLaterStepMilliseconds(), 10.0) << "the later steps without the first one's sleep";
      } else {
        EXPECT_EQ(application.lastLaterStepMilliseconds(), 0.0) << "no later step";
      }
    }
    EXPECT_EQ(application.End(), 0);
  }
}

TEST_F(ApplicationRun, RunApplicationEndsTheApplicationBeforeWhatMustOutliveIt) {
  auto application = std::make_unique<engine::Application>(engine::ParseCommandLine({"--headless", "--frames", "3"}));
  application->world().CreateObject("Quitter")->AddComponent<Quitter>();
  bool applicationGoneFirst = false;
  const int code = engine::RunApplication(std::move(application), [&] {
    applicationGoneFirst = engine::Application::Current() == nullptr;
  });
  EXPECT_EQ(code, 0) << "three frames, before the Quitter's fifth";
  EXPECT_TRUE(applicationGoneFirst);
}

}  // namespace
}  // namespace apptest
