// The runner's movement and life across levels: waiting for the first touch, steering from the
// drag, clamping to the track, gravity, the slow-down and its recovery, the victory spin, and the
// values it shares with the tuning panel.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "runner_fixture.h"

namespace runnertest {
namespace {

TEST(RunnerMovement, WaitsForTheFirstTouchThenRunsAlongZ) {
  RunnerScene s;
  s.UntilStarted();
  s.Frames(10);
  EXPECT_FALSE(s.runner->moving);
  EXPECT_NEAR(s.runnerObject->transform().position().z, 0.0f, 1e-4f) << "no touch, no run";
  s.TouchAndHold();
  EXPECT_TRUE(s.runner->moving);
  s.Frames(30);
  EXPECT_GT(s.runnerObject->transform().position().z, 1.0f);
  EXPECT_NEAR(s.runnerObject->transform().position().x, 0.0f, 1e-4f) << "a finger held still steers nowhere";
}

TEST(RunnerMovement, SteersOnlyFromADragThatIsNotInItsFirstFrame) {
  struct Case {
    const char* what;
    bool newTouch;    // the "Mouse X" arrives in the frame a finger lands
    float mouseX;
    float expectedX;  // world units moved in that frame, at swipeSpeed 0.5 and 60 frames a second
  };
  const Case cases[] = {
      {"first frame of a touch", true, 120.0f, 0.0f},
      {"drag right", false, 120.0f, 120.0f * 0.5f / 60.0f},
      {"drag left", false, -60.0f, -60.0f * 0.5f / 60.0f},
      {"finger held still", false, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    RunnerScene s;
    s.UntilStarted();
    s.TouchAndHold();
    s.Frames(3);
    if (c.newTouch) {  // lift the finger and put it down elsewhere: the runner keeps running
      s.finger->ReleaseTouch();
      s.Frames(2);
      s.finger->HoldTouch({400, 300});
    }
    const float before = s.runnerObject->transform().position().x;
    s.finger->AddMouseX(c.mouseX);
    s.world.Frame();
    EXPECT_TRUE(s.runner->moving) << c.what;
    EXPECT_NEAR(s.runnerObject->transform().position().x - before, c.expectedX, 1e-3f) << c.what;
  }
}

// A finger on a device: the drag it made since the last displayed frame reaches the game in that
// frame's first step, as SDL's events do; later steps of the same frame see it held still.
struct DeviceDrag : engine::InputProvider {
  float referencePixels = 0.0f;  // the whole drag, in pixels of a 1080-wide screen
  double seconds = 0.0;          // how long the finger takes for it
  double startedAt = -1.0;
  double deliveredUpTo = 0.0;    // share of the drag handed over so far, 0..1
  long long lastFrame = -1;
  void Poll(engine::InputFrame& frame, const engine::Time& time) override {
    frame.touches.push_back(engine::Touch{0, {270.0f, 300.0f}, {0.0f, 0.0f}, engine::TouchPhase::Stationary});
    if (time.displayedFrameCount == lastFrame) return;
    lastFrame = time.displayedFrameCount;
    if (startedAt < 0.0) startedAt = time.unscaledTime;
    const double share = std::min(1.0, (time.unscaledTime - startedAt) / seconds);
    frame.mouseX = static_cast<float>((share - deliveredUpTo) * referencePixels);
    deliveredUpTo = share;
    if (frame.mouseX != 0.0f) frame.touches.back().phase = engine::TouchPhase::Moved;
  }
};

// The same drag moves the runner the same distance at every frame rate: "Mouse X" is a frame's
// drag, and the steps it is handed to are always 1/60 s long.
TEST(RunnerMovement, ADragMovesTheRunnerAlikeAtEveryFrameRate) {
  constexpr float kDrag = 216.0f;  // a fifth of the screen's width: 216 x 0.5 / 60 = 1.8 units
  for (const float frameTime : {1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 20.0f, 1.0f / 10.0f}) {
    SCOPED_TRACE(testing::Message() << "frames of " << frameTime << " s");
    RunnerScene s;
    s.world.SetSimulationStep(RunnerScene::kFrame);
    s.UntilStarted();
    s.TouchAndHold();
    s.Frames(3);
    s.world.SetFixedFrameTime(frameTime);
    auto drag = std::make_unique<DeviceDrag>();
    drag->referencePixels = kDrag;
    drag->seconds = 0.4;
    s.world.GetSystem<engine::InputSystem>().SetProvider(std::move(drag));
    const float before = s.runnerObject->transform().position().x;
    for (double shown = 0.0; shown < 0.8; shown += frameTime) s.world.Frame();
    EXPECT_NEAR(s.runnerObject->transform().position().x - before, kDrag * 0.5f / 60.0f, 1e-3f);
  }
}

TEST(RunnerMovement, TheTrackWidthLimitsSteeringOnBothSides) {
  RunnerScene s;
  s.UntilStarted();
  s.TouchAndHold();
  EXPECT_FLOAT_EQ(s.runner->xLimit, 0.45f * 5.0f);
  for (float direction : {1.0f, -1.0f}) {
    for (int i = 0; i < 60; ++i) {
      s.finger->AddMouseX(400.0f * direction);
      s.world.Frame();
      EXPECT_LE(std::abs(s.runnerObject->transform().position().x), s.runner->xLimit + 1e-4f);
    }
    EXPECT_NEAR(s.runnerObject->transform().position().x, s.runner->xLimit * direction, 1e-4f);
  }
}

TEST(RunnerMovement, WithoutSidewaysMotionTheRunnerOnlyFalls) {
  RunnerScene s;
  s.UntilStarted();
  s.TouchAndHold();
  s.Frames(5);
  s.runner->moveSideWays = false;
  s.track->SetActive(false);  // nothing below: it falls
  const glm::vec3 before = s.runnerObject->transform().position();
  s.finger->AddMouseX(300.0f);
  s.Frames(20);
  const glm::vec3 after = s.runnerObject->transform().position();
  EXPECT_FLOAT_EQ(after.x, before.x);
  EXPECT_FLOAT_EQ(after.z, before.z);
  EXPECT_LT(after.y, before.y - 0.5f);
  EXPECT_LT(s.runner->moveDirection.y, -0.99f) << "the last displacement was straight down";
}

TEST(RunnerMovement, EverySlowDownRestartsAtSeventyPercentAndRecoversExactly) {
  // The recovery takes its first step as it starts: 5 % of the gap, unless the gap is 0.05 or
  // less (a speed of 1/6 or less), when it ends at once.
  const float speeds[] = {5.0f, 2.0f, 0.15f};
  for (float speed : speeds) {
    RunnerScene s;
    s.runner->playerSpeed = speed;
    s.world.Frame();  // the level start slows down once
    const float afterFirstStep = speed * 0.3f > 0.05f ? speed * 0.7f + 0.05f * (speed * 0.3f) : speed;
    s.runner->SlowDown();
    EXPECT_FLOAT_EQ(s.runner->currentPlayerSpeed, afterFirstStep) << speed;
    s.Frames(20);
    s.runner->SlowDown();  // from wherever the recovery got to
    EXPECT_FLOAT_EQ(s.runner->currentPlayerSpeed, afterFirstStep) << speed;
    s.Frames(200);
    EXPECT_EQ(s.runner->currentPlayerSpeed, speed) << speed;
    EXPECT_FALSE(s.runner->IsRoutineRunning("AttainSpeed")) << speed;
  }
}

TEST(RunnerMovement, TheLevelStartPutsTheRunnerBackAndMakesItWait) {
  RunnerScene s;
  s.runner->rotationFactor = 90.0f;
  s.UntilStarted();
  s.TouchAndHold();
  s.Frames(40);
  s.gm->GameWon();
  s.Frames(30);
  EXPECT_TRUE(s.runner->rotate);
  s.gm->NextLevel();
  EXPECT_FALSE(s.runner->moving);
  EXPECT_FALSE(s.runner->rotate);
  EXPECT_TRUE(s.runner->clampPos);
  EXPECT_TRUE(s.follow->freezeX);
  EXPECT_EQ(s.runnerObject->transform().position(), s.runner->initialPosition);
  EXPECT_NEAR(s.runnerObject->transform().localEulerAngles().y, s.runner->initialRotation.y, 1e-3f);
  EXPECT_FLOAT_EQ(s.runner->currentPlayerSpeed, s.runner->playerSpeed * (0.7f + 0.05f * 0.3f));
}

TEST(RunnerMovement, OnlyAWonLevelStartsTheSpinAndItGoesOnWhileStopped) {
  for (bool won : {true, false}) {
    RunnerScene s;
    s.runner->rotationFactor = 90.0f;
    s.UntilStarted();
    s.TouchAndHold();
    s.Frames(10);
    if (won) s.gm->GameWon();
    else s.gm->GameFailed("INCOMPLETE");
    s.runner->moving = false;
    const float before = s.runnerObject->transform().localEulerAngles().y;
    s.Frames(30);  // half a second at 90 degrees a second
    const float turned = std::fmod(s.runnerObject->transform().localEulerAngles().y - before + 360.0f, 360.0f);
    EXPECT_EQ(s.runner->rotate, won);
    EXPECT_NEAR(turned, won ? 45.0f : 0.0f, 0.5f) << (won ? "won" : "lost");
  }
}

TEST(RunnerMovement, SharesSwipeSpeedAndFaceUsWithTheTuningPanel) {
  RunnerScene s;
  s.world.Frame();
  tuning::Tweak& panel = *tuning::Tweak::Instance;
  EXPECT_FLOAT_EQ(panel.ifValueList[1], s.runner->swipeSpeed);
  panel.ifValueList[1] = 1.25f;
  panel.tValueList[0] = false;
  panel.valueChange.Raise();
  EXPECT_FLOAT_EQ(s.runner->swipeSpeed, 1.25f);
  EXPECT_FALSE(s.runner->faceUs);
}

TEST(RunnerMovement, ARunnerWithoutItsTrackSaysSoAndStaysOff) {
  RegisterAllTypes();
  engine::World world;
  engine::RecordingLog log;
  engine::GameObject* object = world.CreateObject("Runner");
  object->AddComponent<engine::CharacterController>();
  auto* runner = object->AddComponent<runner::CharacterLogic>();
  world.Frames(3);
  EXPECT_FALSE(runner->enabled());
  bool named = false;
  for (const std::string& line : log.lines())
    named = named || (line.find("GameManager") != std::string::npos && line.find("'path'") != std::string::npos);
  EXPECT_TRUE(named) << "one line names what is missing";
}

}  // namespace
}  // namespace runnertest
