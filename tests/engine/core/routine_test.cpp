/*
 * Runs coroutines and delayed calls owned by a component and checks when they resume and how they
 * end. StartRoutine runs the body at once up to its first co_await; after that World::Frame
 * resumes it when its wait is over. Names group routines, so stopping one name ends all routines
 * started under it. Stopping, deactivating the owner or destroying it also frees the coroutine
 * frames, which the Worker's guard count makes visible.
 */
#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace enginetest {
namespace {

using engine::Routine;
using engine::World;

struct Worker : engine::Component {
  std::vector<std::string> steps;
  int alive = 0;  // counts live routine frames through a guard's lifetime

  // A local of a coroutine lives in its frame and is destroyed with it, so the count falls both
  // when the body finishes and when a suspended routine is stopped.
  struct Guard {
    int* counter;
    explicit Guard(int* c) : counter(c) { ++*counter; }
    ~Guard() { --*counter; }
  };

  // The tag is taken by value so that the coroutine frame owns a copy; a reference to the caller's
  // temporary would dangle after the first wait.
  Routine Ticker(std::string tag, float every, int count) {
    Guard guard(&alive);
    for (int i = 0; i < count; ++i) {
      co_await engine::WaitSeconds(every);
      steps.push_back(tag + std::to_string(i));
    }
  }
  Routine StopsItself() {
    Guard guard(&alive);
    steps.push_back("before");
    // The routine cannot be freed while its own code is running, so the stop takes effect at the
    // co_await below.
    StopRoutine("Self");
    steps.push_back("still running until the next wait");
    co_await engine::NextFrame();
    steps.push_back("never");
  }
  Routine Confetti() {
    for (int i = 0; i < 4; ++i) {
      co_await engine::WaitSeconds(0.1f);
      steps.push_back("copy" + std::to_string(i));
    }
  }
  void StartGameDelay() { steps.push_back("started"); }
};

void RegisterOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::TypeRegistry::Global()
      .Register<Worker>("Worker")
      .Method("StartGameDelay", &Worker::StartGameDelay)
      .RoutineMethod("PlayConfetti", &Worker::Confetti);
}

struct RoutineTest : ::testing::Test {
  RoutineTest() {
    RegisterOnce();
    // A fixed step makes frame counts stand for exact waits: 0.2 s is two frames.
    world.SetFixedFrameTime(0.1f);
    worker = world.CreateObject("W")->AddComponent<Worker>();
  }
  World world;
  Worker* worker;
};

TEST_F(RoutineTest, WaitsScaledSecondsAndStopByNameEndsEveryInstance) {
  worker->StartRoutine("Build", worker->Ticker("a", 0.2f, 10));
  worker->StartRoutine("Build", worker->Ticker("b", 0.2f, 10));
  worker->StartRoutine("Other", worker->Ticker("o", 0.1f, 3));
  world.Frames(2);
  // Frame 1 reaches 0.1 s and gives o0. Frame 2 reaches 0.2 s, where a0, b0 and o1 are all due and
  // run in the order their routines were started.
  EXPECT_EQ(worker->steps, (std::vector<std::string>{"o0", "a0", "b0", "o1"}));
  worker->StopRoutine("Build");
  EXPECT_EQ(worker->alive, 1) << "stopped routines' frames are freed at once";
  EXPECT_FALSE(worker->IsRoutineRunning("Build"));
  EXPECT_TRUE(worker->IsRoutineRunning("Other"));
  world.Frames(5);
  EXPECT_EQ(worker->steps.back(), "o2");
  // "Other" ended by itself after o2, its third and last step, and its frame was freed too.
  EXPECT_EQ(worker->alive, 0);
}

TEST_F(RoutineTest, TimeScaleSlowsScaledWaitsOnly) {
  world.time().timeScale = 0.5f;
  worker->StartRoutine("Scaled", worker->Ticker("s", 0.1f, 1));
  // At half speed a frame adds 0.05 s of scaled time, so the 0.1 s wait ends in the second frame.
  world.Frame();
  EXPECT_TRUE(worker->steps.empty());
  world.Frame();
  EXPECT_EQ(worker->steps, (std::vector<std::string>{"s0"}));
}

TEST_F(RoutineTest, StopFromInsideEndsAtTheNextWait) {
  worker->StartRoutine("Self", worker->StopsItself());
  EXPECT_EQ(worker->steps, (std::vector<std::string>{"before", "still running until the next wait"}));
  // Checked before any frame has run: the stopped routine was freed as soon as it reached its
  // wait.
  EXPECT_EQ(worker->alive, 0);
  world.Frames(2);
  EXPECT_EQ(worker->steps.size(), 2u);
}

TEST_F(RoutineTest, StopAllAndDestroyEndRoutines) {
  worker->StartRoutine("A", worker->Ticker("a", 0.1f, 100));
  worker->StartRoutine("B", worker->Ticker("b", 0.1f, 100));
  worker->StopAllRoutines();
  EXPECT_EQ(worker->alive, 0);
  worker->StartRoutine("C", worker->Ticker("c", 0.1f, 100));
  world.Destroy(&worker->gameObject());
  world.Frame();
  world.Frame();  // nothing may touch the freed component
}

TEST_F(RoutineTest, RegisteredRoutineAndDelayedCallByName) {
  // With only a name given, the body comes from the RoutineMethod entry made in RegisterOnce.
  worker->StartRoutine("PlayConfetti");
  worker->Invoke("StartGameDelay", 0.5f);
  EXPECT_TRUE(worker->IsInvoking("StartGameDelay"));
  world.Frames(4);
  EXPECT_EQ(worker->steps, (std::vector<std::string>{"copy0", "copy1", "copy2", "copy3"}));
  world.Frame();
  EXPECT_EQ(worker->steps.back(), "started") << "0.5 s after at 0.1 s a frame is the fifth frame";
  EXPECT_FALSE(worker->IsInvoking("StartGameDelay"));
}

TEST_F(RoutineTest, CancelledDelayedCallNeverRuns) {
  worker->Invoke("StartGameDelay", 0.2f);
  // The callable is passed along, so "Other" needs no registered method; the name only identifies
  // the pending call.
  worker->Invoke("Other", 0.2f, [this] { worker->steps.push_back("other"); });
  worker->CancelInvoke("StartGameDelay");
  world.Frames(3);
  EXPECT_EQ(worker->steps, (std::vector<std::string>{"other"}));
}

TEST_F(RoutineTest, UnknownNamesAndInactiveOwnersAreRefused) {
  EXPECT_THROW(worker->StartRoutine(std::string_view("Missing")), std::invalid_argument);
  EXPECT_THROW(worker->Invoke(std::string_view("Missing"), 1.0f), std::invalid_argument);
  worker->gameObject().SetActive(false);
  EXPECT_THROW(worker->StartRoutine("Build", worker->Ticker("x", 0.1f, 1)), std::logic_error);
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutines) {
  worker->StartRoutine("A", worker->Ticker("a", 0.1f, 100));
  worker->gameObject().SetActive(false);
  // No frame runs in between, so the routine is freed within SetActive itself.
  EXPECT_EQ(worker->alive, 0);
}

}  // namespace
}  // namespace enginetest
