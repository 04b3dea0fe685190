/*
 * Steps tweens frame by frame in a World with a fixed frame time and checks values, callbacks and
 * cancellation at exact moments. The static Tween calls start a tween and chained setters adjust
 * it before its first frame; world.Frame() then advances what is active, passing values to
 * properties or handlers and running completions at the end. A tween of 0.5 s therefore ends on
 * its fourth step. Callbacks capture test locals by reference, so a tween must not be stepped
 * after those locals are gone.
 */
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace enginetest {
namespace {

using engine::Ease;
using engine::GameObject;
using engine::Tween;

constexpr float kFrame = 0.125f;  // exact in binary, so four frames are exactly 0.5 s

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() { world.SetFixedFrameTime(kFrame); }
  GameObject& Object(const char* name = "Target") { return *world.CreateObject(name); }

  engine::World world;
};

void ExpectVec3(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

const Ease kAllEases[] = {
    Ease::Linear,    Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,  Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo, Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,    Ease::OutBack,
    Ease::InOutBack, Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(Ease, CurvesHaveTheirShapeAndExactEnds) {
  for (Ease ease : kAllEases) {
    // Compared without tolerance: a plain exponential curve such as 2^(10(t-1)), which gives the
    // 0.03125 expected below at 0.5, would yield about 0.001 at 0, so the ends need exact
    // handling.
    EXPECT_EQ(engine::Evaluate(ease, 0.0f), 0.0f) << static_cast<int>(ease);
    EXPECT_EQ(engine::Evaluate(ease, 1.0f), 1.0f) << static_cast<int>(ease);
  }
  const struct {
    Ease ease;
    float half;  // the curve's value at progress 0.5
  } midpoints[] = {
      {Ease::Linear, 0.5f},    {Ease::InQuad, 0.25f},   {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f}, {Ease::OutCubic, 0.875f}, {Ease::InExpo, 0.03125f},
      {Ease::InCirc, 1.0f - std::sqrt(0.75f)},          {Ease::OutCirc, std::sqrt(0.75f)},
  };
  for (const auto& m : midpoints) EXPECT_NEAR(engine::Evaluate(m.ease, 0.5f), m.half, 1e-5f) << static_cast<int>(m.ease);
  EXPECT_LT(engine::Evaluate(Ease::OutQuad, 0.25f), engine::Evaluate(Ease::OutQuad, 0.5f));
}

TEST_F(TweenTest, EveryEaseLandsExactlyOnTheTarget) {
  // Values with no exact binary form, so that adding a rounded difference to the start could miss
  // the target by a last digit.
  const glm::vec3 target(3.3f, -1.7f, 12.9f);
  for (Ease ease : kAllEases) {
    GameObject& object = Object();
    object.transform().SetPosition({0.1f, 0.2f, 0.3f});
    Tween::Move(object, target, 0.5f).SetEase(ease);
  }
  world.Frames(4);
  for (GameObject* object : world.RootObjects()) EXPECT_EQ(object->transform().position(), target);
  EXPECT_EQ(Tween::System().activeCount(), 0);
}

TEST_F(TweenTest, EachKindMovesItsPropertyAndCompletesOnce) {
  GameObject& mover = Object("Mover");
  GameObject& riser = Object("Riser");
  GameObject& scaler = Object("Scaler");
  GameObject& turner = Object("Turner");
  GameObject& text = Object("Text");
  riser.transform().SetPosition({5, 1, 7});
  float alpha = 1.0f;
  std::vector<float> values;
  int completions = 0;
  const auto count = [&] { ++completions; };

  Tween::Move(mover, {4, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete(count);
  Tween::MoveY(riser, 3.0f, 0.5f).SetEase(Ease::Linear).OnComplete(count);
  Tween::Scale(scaler.transform(), 2.0f, 0.5f).SetEase(Ease::InExpo).OnComplete(count);
  Tween::LocalRotate(turner, {0, 90, 0}, 0.5f).SetEase(Ease::OutCubic).OnComplete(count);
  Tween::Alpha(text, [&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.5f).SetEase(Ease::InCirc).OnComplete(count);
  Tween::Value(60.0f, 70.0f, 0.5f, [&](float v) { values.push_back(v); }).SetEase(Ease::OutCubic).OnComplete(count);

  // Two of four frames: Move is at 4 * 0.5 = 2 and MoveY at 1 + (3 - 1) * 0.5 = 2.
  world.Frames(2);  // halfway
  ExpectVec3(mover.transform().position(), {2, 0, 0});
  riser.transform().SetPosition({6, riser.transform().position().y, 8});  // x and z are not the tween's
  EXPECT_NEAR(riser.transform().position().y, 2.0f, 1e-5f);
  EXPECT_NEAR(alpha, std::sqrt(0.75f), 1e-5f);  // 1 - InCirc(0.5)
  EXPECT_EQ(completions, 0);

  world.Frames(2);
  EXPECT_EQ(completions, 6);
  ExpectVec3(mover.transform().position(), {4, 0, 0});
  ExpectVec3(riser.transform().position(), {6, 3, 8});
  EXPECT_EQ(scaler.transform().localScale(), glm::vec3(2.0f));
  ExpectVec3(turner.transform().localEulerAngles(), {0, 90, 0}, 1e-3f);
  EXPECT_EQ(alpha, 0.0f);
  // Four frames give four values, ending on 70. OutCubic rises throughout, so going from 60 to 70
  // they must come in order.
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values.back(), 70.0f);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));

  world.Frames(3);
  EXPECT_EQ(completions, 6);
  EXPECT_EQ(values.size(), 4u);
}

TEST_F(TweenTest, DelayPassesFirstAndStartIsReadWhenItEnds) {
  GameObject& object = Object();
  // The delay takes frames one and two and the movement three and four. With the start read as 2
  // when the delay ends, frame three gives 2 + (10 - 2) * 0.5 = 6; a start read at creation would
  // give 5.
  Tween::Move(object, {10, 0, 0}, 0.25f).SetEase(Ease::Linear).SetDelay(0.25f);
  world.Frame();
  EXPECT_EQ(object.transform().position(), glm::vec3(0));
  object.transform().SetPosition({2, 0, 0});  // moved during the delay: the tween starts here
  world.Frame();
  EXPECT_EQ(object.transform().position(), glm::vec3(2, 0, 0));
  world.Frame();
  ExpectVec3(object.transform().position(), {6, 0, 0});
  world.Frame();
  EXPECT_EQ(object.transform().position(), glm::vec3(10, 0, 0));
}

TEST_F(TweenTest, TimeScaleHoldsTweensUnlessTheyIgnoreIt) {
  float scaled = 0.0f, unscaled = 0.0f;
  Tween::Value(0, 1, 0.5f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
  Tween::Value(0, 1, 0.5f, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetIgnoreTimeScale();
  world.time().timeScale = 0.0f;
  world.Frames(2);
  EXPECT_EQ(scaled, 0.0f);
  // Two frames are 0.25 s of 0.5 s, so the linear value is halfway although scaled time stood
  // still.
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(TweenTest, CancelAllStopsEveryTweenWithoutCompletions) {
  GameObject& object = Object();
  int completions = 0;
  Tween::Move(object, {8, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Tween::Value(0, 1, 0.25f, [](float) {}).OnComplete([&] { ++completions; });
  world.Frame();
  Tween::CancelAll();
  // One frame took the object a quarter of the way, 8 * 0.25 = 2. These four frames would have
  // finished both tweens had they not been cancelled.
  world.Frames(4);
  EXPECT_EQ(completions, 0);
  ExpectVec3(object.transform().position(), {2, 0, 0});  // left where it was
  EXPECT_EQ(Tween::System().activeCount(), 0);

  // Cancelled from a completion in the middle of a step: tweens later in the list end too.
  int later = 0;
  // Both tweens are due on the same step and this one was started first. The handle can still be
  // asked after its tween has ended.
  auto first = Tween::Value(0, 1, 0.125f, [](float) {});
  first.OnComplete([] { Tween::CancelAll(); });
  Tween::Value(0, 1, 0.125f, [](float) {}).OnComplete([&] { ++later; });
  world.Frames(2);
  EXPECT_EQ(later, 0);
  EXPECT_FALSE(first.IsActive());
}

// A completion is due on the very step whose update or value callback cancels it, so the cancel
// has to be looked at again after those callbacks, not just before the step.
TEST_F(TweenTest, CancellingFromTheLastStepsCallbacksSkipsTheCompletion) {
  int completions = 0;
  // The update callback of the step that reaches the end cancels everything.
  Tween::Value(0, 1, 0.125f, [](float) {}).OnUpdate([] { Tween::CancelAll(); }).OnComplete([&] { ++completions; });
  world.Frames(2);
  EXPECT_EQ(completions, 0);
  // The value handler of that step cancels the tweens of their owner.
  GameObject& owner = Object("Owner");
  Tween::Value(0, 1, 0.125f, [&](float) { Tween::CancelTweensOf(owner); }).SetOwner(owner).OnComplete([&] {
    ++completions;
  });
  world.Frames(2);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Tween::System().activeCount(), 0);
}

TEST_F(TweenTest, TweensOfDestroyedObjectsStopSilently) {
  GameObject& gem = Object("Gem");
  GameObject& camera = Object("Camera");
  GameObject& other = Object("Other");
  int completions = 0;
  int updates = 0;
  Tween::Move(gem, {0, 5, 0}, 0.5f).OnComplete([&] { ++completions; });
  // This tween moves no property of the camera; SetOwner is its sole link to that object, and is
  // what ends it when the camera is destroyed.
  Tween::Value(60, 70, 0.5f, [&](float) { ++updates; }).SetOwner(camera).OnComplete([&] { ++completions; });
  // A completion that frees another tween's object in the same step, before that tween's turn.
  Tween::Value(0, 1, 0.125f, [](float) {}).OnComplete([&] { world.DestroyImmediate(&other); });
  Tween::Scale(other.transform(), 3.0f, 0.5f).OnComplete([&] { ++completions; });

  world.Frame();
  EXPECT_EQ(updates, 1);
  world.Destroy(&gem);
  world.Destroy(&camera);
  // Together with the first frame this passes the 0.5 s of the tweens, so a survivor would have
  // completed by now.
  world.Frames(5);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(updates, 2);  // the frame of the Destroy still runs: the objects are freed at its end
  EXPECT_EQ(Tween::System().activeCount(), 0);
}

TEST_F(TweenTest, CompletionMayStartTheNextTween) {
  GameObject& object = Object();
  std::vector<std::string> steps;
  // The inner tween starts while the outer one is completing, so adding a tween during a step has
  // to work. It starts from y = 1 and takes its own two frames.
  Tween::MoveY(object, 1.0f, 0.25f).OnComplete([&] {
    steps.push_back("up");
    Tween::MoveY(object, 0.0f, 0.25f).OnComplete([&] { steps.push_back("down"); });
  });
  world.Frames(2);
  EXPECT_EQ(steps, std::vector<std::string>{"up"});
  EXPECT_EQ(object.transform().position().y, 1.0f);  // the new tween waits for the next frame
  world.Frames(2);
  EXPECT_EQ(steps, (std::vector<std::string>{"up", "down"}));
  EXPECT_EQ(object.transform().position().y, 0.0f);
}

TEST_F(TweenTest, BadDurationsAndFailingCallbacksAreLogged) {
  engine::RecordingLog log;
  float value = 0.0f;
  int completions = 0;
  // A negative duration is logged and treated as already over: the handler gets the end value on
  // the first frame and the completion still runs.
  Tween::Value(0, 1, -0.05f, [&](float v) { value = v; }).OnComplete([&] { ++completions; });
  Tween::Value(0, 1, 0.125f, [](float) {}).OnComplete([] { throw std::runtime_error("boom"); });
  Tween::Value(0, 1, 0.125f, [](float) {}).OnComplete([&] { ++completions; });
  world.Frame();
  EXPECT_EQ(value, 1.0f);
  // The throw is caught per tween, so the one after it completes too: two completions, two log
  // lines.
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(log.Contains("-0.05")) << (log.lines().empty() ? "" : log.lines()[0]);
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_THROW(Tween::Value(0, 1, 1, nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace enginetest
