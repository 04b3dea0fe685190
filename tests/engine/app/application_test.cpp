#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/app/sample_components.h"
#include "engine/core/log.h"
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
