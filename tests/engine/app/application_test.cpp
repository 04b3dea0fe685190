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

struct Quitter : engine::Component {
  int updates = 0;
  void Update() override {
    if (++updates == 5) engine::Application::Current()->Quit(3);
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
  EXPECT_FLOAT_EQ(application.world().time().deltaTime, 0.1f);

  engine::Application failing(engine::ParseCommandLine({"--headless", "--frames", "10"}));
  failing.world().RunAtEndOfFrame([] { throw std::runtime_error("scenes/x.json: cannot open the file"); });
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(failing.Run(), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "slicerun: scenes/x.json: cannot open the file\n");
}

}  // namespace
}  // namespace apptest
