#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace enginetest {
namespace {

using engine::World;

constexpr float kStep = 1.0f / 60.0f;

// Counts its steps and the game time they add up to; repeats a timed routine.
struct StepCounter : engine::Component {
  int updates = 0;
  double summedDelta = 0.0;
  int ticks = 0;
  float tickEvery = 0.0f;
  void Update() override {
    ++updates;
    summedDelta += world().time().deltaTime;
  }
  engine::Routine Ticker() {
    for (;;) {
      co_await engine::WaitSeconds(tickEvery);
      ++ticks;
    }
  }
};

struct StepWorld {
  World world;
  StepCounter* counter = nullptr;
  explicit StepWorld(float tickEvery = 0.0f) {
    world.SetSimulationStep(kStep);
    counter = world.CreateObject("Counter")->AddComponent<StepCounter>();
    counter->tickEvery = tickEvery;
    world.Frame(0.0f);  // Start runs; no step is due yet
    if (tickEvery > 0.0f) counter->StartRoutine("Ticker", counter->Ticker());
  }
  // Displayed frames of `frameTime` until `seconds` of displayed time have passed.
  void Play(float frameTime, double seconds) {
    const int frames = static_cast<int>(std::lround(seconds / frameTime));
    for (int i = 0; i < frames; ++i) world.Frame(frameTime);
  }
};

TEST(SimulationStep, EveryFrameRateRunsTheSameStepsOfTheSameLength) {
  for (const float frameTime : {1.0f / 144.0f, 1.0f / 60.0f, 0.0166667f, 1.0f / 30.0f, 1.0f / 20.0f, 0.1f}) {
    SCOPED_TRACE(frameTime);
    StepWorld play;
    play.Play(frameTime, 2.0);
    EXPECT_NEAR(play.counter->updates, 120, 1) << "two seconds are 120 steps whatever the frame rate";
    EXPECT_NEAR(play.world.time().time, play.counter->updates * kStep, 1e-4);
    EXPECT_FLOAT_EQ(play.world.time().deltaTime, kStep);
    EXPECT_NEAR(play.counter->summedDelta, play.world.time().time, 1e-4);
  }
  // A frame time that is one step but for rounding is one step every frame, never none then two.
  StepWorld rounded;
  for (int i = 0; i < 600; ++i) {
    rounded.world.Frame(0.0166667f);
    ASSERT_EQ(rounded.world.stepsInLastFrame(), 1) << "frame " << i;
  }
}

TEST(SimulationStep, FramesBetweenStepsCarryTheirTimeOverAndSayWhereThePictureLies) {
  StepWorld play;
  play.world.Frame(kStep * 0.25f);
  EXPECT_EQ(play.world.stepsInLastFrame(), 0);
  EXPECT_NEAR(play.world.time().interpolation, 0.25f, 1e-4);
  play.world.Frame(kStep * 0.5f);
  EXPECT_NEAR(play.world.time().interpolation, 0.75f, 1e-4);
  play.world.Frame(kStep * 0.5f);
  EXPECT_EQ(play.world.stepsInLastFrame(), 1) << "the quarters added up to a step";
  EXPECT_NEAR(play.world.time().interpolation, 0.25f, 1e-4);
  EXPECT_EQ(play.world.time().displayedFrameCount, 4);
}

TEST(SimulationStep, ALongFrameRunsAtMostTheCapAndTheGameSlowsDown) {
  StepWorld play;
  play.world.maximumStepsPerFrame = 10;
  play.world.Frame(0.3f);  // 18 steps' worth
  EXPECT_EQ(play.world.stepsInLastFrame(), 10);
  EXPECT_EQ(play.counter->updates, 10);
  play.world.Frame(kStep);
  EXPECT_EQ(play.world.stepsInLastFrame(), 1) << "the dropped time is not made up later";
}

TEST(SimulationStep, WithoutAStepEveryFrameIsOneStepOfItsOwnLength) {
  World world;
  auto* counter = world.CreateObject("Counter")->AddComponent<StepCounter>();
  world.Frame(0.1f);
  world.Frame(0.25f);
  EXPECT_EQ(counter->updates, 2);
  EXPECT_FLOAT_EQ(world.time().deltaTime, 0.25f);
  EXPECT_FLOAT_EQ(world.time().interpolation, 1.0f);
  EXPECT_THROW(world.SetSimulationStep(0.0f), std::invalid_argument);
}

// A routine that waits less than a step runs as often as its interval says, not once a step; one
// that waits no whole number of steps keeps its rate on average.
TEST(SimulationStep, TimedWaitsKeepTheirRateAtEveryFrameRate) {
  struct Case {
    float every;
    int expectedInTwoSeconds;
  };
  for (const Case c : {Case{0.005f, 400}, Case{0.01f, 200}, Case{0.025f, 80}, Case{0.05f, 40}, Case{0.075f, 26}}) {
    for (const float frameTime : {1.0f / 60.0f, 1.0f / 30.0f, 0.1f}) {
      SCOPED_TRACE(testing::Message() << "every " << c.every << " s, frames of " << frameTime << " s");
      StepWorld play(c.every);
      play.Play(frameTime, 2.0);
      EXPECT_NEAR(play.counter->ticks, c.expectedInTwoSeconds, 1);
    }
  }
}

}  // namespace
}  // namespace enginetest
