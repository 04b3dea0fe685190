#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/window/dynamic_resolution.h"

namespace {

using engine::DynamicResolution;

// Simulated play: `seconds` of frames whose duration the machine model gives for the current
// ratio. Returns how many times the ratio changed.
struct Play {
  DynamicResolution& resolution;
  int changes = 0;
  double lowestSeen = 1e9, highestSeen = 0.0;
  double secondsAtOrBelow = 0.0;  // time spent at a ratio <= `watch`
  double watch = 0.0;

  void For(double seconds, const std::function<double(double ratio)>& frameSeconds) {
    for (double elapsed = 0.0; elapsed < seconds;) {
      const double frame = frameSeconds(resolution.ratio());
      if (resolution.ratio() <= watch) secondsAtOrBelow += frame;
      if (resolution.FrameEnded(frame)) ++changes;
      lowestSeen = std::min(lowestSeen, resolution.ratio());
      highestSeen = std::max(highestSeen, resolution.ratio());
      elapsed += frame;
    }
  }
};

double Steady(double seconds) { return seconds; }

TEST(DynamicResolution, KeepsTheHighestRatioWhileFramesKeepTheBudget) {
  DynamicResolution resolution;
  resolution.SetLimits(0.5, 2.0);
  EXPECT_EQ(resolution.ratio(), 2.0);
  Play play{resolution};
  play.For(60.0, [](double) { return Steady(1.0 / 60.0); });
  EXPECT_EQ(play.changes, 0);
  EXPECT_EQ(resolution.ratio(), 2.0);
}

TEST(DynamicResolution, SlowFramesLowerTheRatioDownToTheFloorAndNoFurther) {
  // Pixels cost so much that even the floor misses the budget; every lowering still helps.
  auto machine = [](double ratio) { return 0.02 + 0.03 * ratio * ratio; };
  DynamicResolution resolution;
  resolution.SetLimits(0.5, 2.0);
  Play play{resolution};
  double previous = resolution.ratio();
  bool onlyDown = true;
  play.For(60.0, [&](double ratio) {
    onlyDown = onlyDown && ratio <= previous;
    previous = ratio;
    return machine(ratio);
  });
  EXPECT_TRUE(onlyDown);
  EXPECT_EQ(resolution.ratio(), 0.5);
  EXPECT_EQ(play.lowestSeen, 0.5);
  EXPECT_GE(play.changes, 2);
}

// Software WebGL on a desktop: 20 frames a second whatever the ratio. A coarser picture would be
// no faster, so after one try it draws finely again and stays so.
TEST(DynamicResolution, ALoweringThatBuysNothingIsUndoneAndNotTriedAgain) {
  DynamicResolution resolution;
  resolution.SetLimits(0.5, 2.0);
  Play play{resolution};
  play.For(60.0, [](double) { return Steady(0.05); });
  EXPECT_EQ(resolution.ratio(), 2.0);
  EXPECT_LT(play.lowestSeen, 2.0) << "it tried";
  EXPECT_EQ(play.changes, 2) << "one try and its undoing";

  // Once frames are fast again, a later slowness that pixels do cause is met by lowering.
  play.For(10.0, [](double) { return Steady(1.0 / 60.0); });
  play.For(30.0, [](double ratio) { return 0.002 + 0.034 * ratio * ratio; });
  EXPECT_LT(resolution.ratio(), 1.0);
}

// Software WebGL at a phone's ratio: a lowering made while a light screen shows is judged in the
// heavier level that follows, which makes it look useless. Back at the finer ratio the frames are
// slower still: the pixels did cost, so the coarser ratio comes back and lowering goes on.
TEST(DynamicResolution, ALoweringJudgedWhileTheSceneGrewHeavierComesBack) {
  DynamicResolution resolution;
  resolution.SetLimits(0.5, 2.0);
  Play play{resolution};
  double fixed = 0.03;  // the light screen: 30 ms besides the pixels
  auto machine = [&](double ratio) { return fixed + 0.02 * ratio * ratio; };
  // Until the first lowering, then the level starts: 60 ms more besides the pixels.
  for (int frame = 0; frame < 1000 && resolution.ratio() == 2.0; ++frame) resolution.FrameEnded(machine(2.0));
  ASSERT_LT(resolution.ratio(), 2.0);
  fixed = 0.09;
  play.For(60.0, machine);
  // At 1.4 the pixels are a third of a frame; the next lowering (to 0.98) saves too little of
  // what it would save were frames all pixels, and is undone for good.
  EXPECT_DOUBLE_EQ(resolution.ratio(), 1.4) << "back at the coarser ratio";
  EXPECT_LT(play.lowestSeen, 1.4) << "lowering went on from there";
}

// One window's median moves with the machine's other work: a single window right after a lowering
// that is as slow as before it does not undo a lowering that the next window shows to help.
TEST(DynamicResolution, OneNoisyWindowAfterALoweringDoesNotUndoIt) {
  DynamicResolution resolution;
  resolution.SetLimits(0.5, 2.0);
  double extra = 0.0;
  auto machine = [&](double ratio) { return 0.06 + extra + 0.02 * ratio * ratio; };  // 140 ms at 2, 99 at 1.4
  for (int frame = 0; frame < 1000 && resolution.ratio() == 2.0; ++frame) resolution.FrameEnded(machine(2.0));
  ASSERT_DOUBLE_EQ(resolution.ratio(), 1.4);
  extra = 0.045;  // the window after the lowering: another program's work
  for (int frame = 0; frame < 20; ++frame) resolution.FrameEnded(machine(resolution.ratio()));
  extra = 0.0;
  Play play{resolution};
  play.For(30.0, machine);
  EXPECT_LT(resolution.ratio(), 1.4) << "the lowering held and the next ones went on";
}

TEST(DynamicResolution, APhoneDrawingTooManyPixelsComesWithinTheBudget) {
  // Software WebGL on a phone: 7 fps at 2 pixels per CSS pixel, the cost mostly per pixel.
  auto phone = [](double ratio) { return 0.002 + 0.034 * ratio * ratio; };
  DynamicResolution resolution;
  resolution.SetLimits(0.5, 2.0);
  Play play{resolution};
  play.For(30.0, phone);
  EXPECT_LE(phone(resolution.ratio()), 1.2 / 60.0) << "ratio " << resolution.ratio();
  EXPECT_GE(resolution.ratio(), 0.5);
}

TEST(DynamicResolution, FramesBetweenTheThresholdsChangeNothing) {
  DynamicResolution resolution;
  resolution.SetLimits(0.5, 2.0);
  Play play{resolution};
  play.For(2.0, [](double ratio) { return 0.0075 * ratio * ratio; });  // 30 ms at 2 pixels per CSS pixel
  const double lowered = resolution.ratio();
  ASSERT_LT(lowered, 2.0);
  play.changes = 0;
  play.For(120.0, [](double) { return 0.019; });  // above 18 ms, below 20 ms
  EXPECT_EQ(play.changes, 0);
  EXPECT_EQ(resolution.ratio(), lowered);
}

TEST(DynamicResolution, FastFramesRaiseItBackToTheCeilingAfterAWhile) {
  DynamicResolution resolution;
  resolution.SetLimits(0.5, 1.5);
  Play play{resolution};
  play.For(30.0, [](double ratio) { return 0.2 * ratio * ratio; });  // 50 ms even at the floor
  ASSERT_EQ(resolution.ratio(), 0.5);
  // Not at the first fast frames: a raise needs fast windows in a row.
  play.For(1.0, [](double) { return 0.010; });
  EXPECT_EQ(resolution.ratio(), 0.5);
  play.For(60.0, [](double) { return 0.010; });
  EXPECT_EQ(resolution.ratio(), 1.5);
  EXPECT_EQ(play.highestSeen, 1.5);
}

TEST(DynamicResolution, OneStallAmongFastFramesIsNotASlowWindow) {
  DynamicResolution resolution;
  resolution.SetLimits(0.5, 2.0);
  int frame = 0;
  Play play{resolution};
  play.For(30.0, [&](double) { return ++frame % 25 == 0 ? 0.4 : 1.0 / 60.0; });
  EXPECT_EQ(play.changes, 0);
  // Gaps longer than a second (a hidden tab) are not frames at all.
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(resolution.FrameEnded(5.0));
  for (double bad : {0.0, -0.016, 1.0 / 0.0, 0.0 / 0.0}) EXPECT_FALSE(resolution.FrameEnded(bad));
  EXPECT_EQ(resolution.ratio(), 2.0);
}

TEST(DynamicResolution, ARatioTheMachineCannotKeepIsRetriedLessAndLessOften) {
  // Above 0.9 pixels per CSS pixel this machine misses the budget, at or below it keeps it: every
  // raise past 0.9 is undone at once.
  auto machine = [](double ratio) { return ratio > 0.9 ? 0.025 : 0.015; };
  DynamicResolution resolution;
  resolution.SetLimits(0.5, 1.0);
  std::vector<double> retries;  // when the ratio went past 0.9, seconds
  double now = 0.0, secondsWithinBudget = 0.0;
  while (now < 180.0) {
    const double frame = machine(resolution.ratio());
    now += frame;
    if (now > 60.0 && frame < 0.02) secondsWithinBudget += frame;
    const double before = resolution.ratio();
    if (resolution.FrameEnded(frame) && before <= 0.9 && resolution.ratio() > 0.9) retries.push_back(now);
    EXPECT_GE(resolution.ratio(), 0.5);
    EXPECT_LE(resolution.ratio(), 1.0);
  }
  ASSERT_GE(retries.size(), 4u);
  EXPECT_LT(retries[1] - retries[0], 10.0) << "the first retry comes soon";
  for (std::size_t i = 3; i < retries.size(); ++i)
    EXPECT_GE(retries[i] - retries[i - 1], 15.0) << "retry " << i << " at " << retries[i] << " s";
  // Undamped it would spend a fifth of the time over budget (a raise every four half-second
  // windows, undone by the next).
  EXPECT_GE(secondsWithinBudget, 0.95 * 120.0);
}

TEST(DynamicResolution, NewLimitsStartAfreshAtTheHighest) {
  DynamicResolution resolution;
  resolution.SetLimits(0.5, 2.0);
  Play play{resolution};
  play.For(10.0, [](double ratio) { return 0.0125 * ratio * ratio; });
  ASSERT_LT(resolution.ratio(), 2.0);
  const double lowered = resolution.ratio();
  resolution.SetLimits(0.5, 2.0);  // the same limits: nothing changes
  EXPECT_EQ(resolution.ratio(), lowered);
  resolution.SetLimits(0.5, 1.0);  // another screen
  EXPECT_EQ(resolution.ratio(), 1.0);
  resolution.SetLimits(0.25, 0.25);
  EXPECT_EQ(resolution.ratio(), 0.25);
}

// A start below the highest: the ratio begins there (kept within the limits) and rises to the
// highest only through fast windows; a slow machine never draws above the start, not even when
// it undoes a lowering that bought nothing.
TEST(DynamicResolution, StartsAtTheGivenRatioAndEarnsTheRest) {
  struct Case {
    const char* machine;
    double lowest, highest, start;
    std::function<double(double ratio)> frameSeconds;
    double expectedStart, highestAllowed, expectedEnd;  // expectedEnd < 0: only bounded
  };
  const std::vector<Case> cases = {
      {"fast GPU: rises to the highest", 1.0, 2.0, 1.2, [](double) { return 0.010; }, 1.2, 2.0, 2.0},
      {"software WebGL, fixed costs: never above the start", 1.0, 2.0, 1.2, [](double) { return 0.05; }, 1.2, 1.2, -1.0},
      {"pixel-bound phone: down to the floor", 1.0, 2.0, 1.2, [](double ratio) { return 0.03 * ratio * ratio; }, 1.2, 1.2, 1.0},
      {"a start above the highest is the highest", 1.0, 1.5, 3.0, [](double) { return 0.010; }, 1.5, 1.5, 1.5},
      {"a start below the lowest is the lowest", 1.0, 2.0, 0.5, [](double) { return 0.05; }, 1.0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    DynamicResolution resolution;
    resolution.SetLimits(c.lowest, c.highest, c.start);
    EXPECT_DOUBLE_EQ(resolution.ratio(), c.expectedStart);
    Play play{resolution};
    play.For(60.0, c.frameSeconds);
    EXPECT_LE(play.highestSeen, c.highestAllowed + 1e-12);
    EXPECT_GE(play.lowestSeen, c.lowest);
    if (c.expectedEnd >= 0.0) {
      EXPECT_DOUBLE_EQ(resolution.ratio(), c.expectedEnd);
    }
  }
  // The same limits with another start are new limits: they start afresh.
  DynamicResolution resolution;
  resolution.SetLimits(1.0, 2.0, 1.2);
  Play play{resolution};
  play.For(60.0, [](double) { return 0.010; });
  ASSERT_DOUBLE_EQ(resolution.ratio(), 2.0);
  resolution.SetLimits(1.0, 2.0, 1.2);
  EXPECT_DOUBLE_EQ(resolution.ratio(), 2.0) << "the same limits change nothing";
  resolution.SetLimits(1.0, 2.0, 1.5);
  EXPECT_DOUBLE_EQ(resolution.ratio(), 1.5);
}

// What the browser's limits (1 to 2 pixels per CSS pixel, starting at the square root of 1.5)
// make a dense screen draw against a screen of one pixel per CSS pixel on machines that cannot
// keep the budget: at most 1.5 times the pixels in every window, whatever share of a frame is
// pixels, and less once lowering sets in.
TEST(DynamicResolution, ADenseScreenDrawsAtMostHalfAsManyPixelsAgainOnASlowMachine) {
  const double start = 1.2247448713915890;
  struct Case {
    const char* machine;
    double fixedSeconds, secondsPerPixelRatioSquared;
  };
  const std::vector<Case> cases = {
      {"software WebGL, mostly fixed costs", 0.030, 0.006},
      {"software WebGL, half pixels", 0.020, 0.020},
      {"pixel-bound", 0.002, 0.040},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    auto machine = [&](double ratio) { return c.fixedSeconds + c.secondsPerPixelRatioSquared * ratio * ratio; };
    DynamicResolution dense, plain;
    dense.SetLimits(1.0, 2.0, start);  // device pixel ratio 3, capped at 2
    plain.SetLimits(1.0, 1.0, start);  // device pixel ratio 1
    // Mean pixels (per CSS pixel) a frame over 30 s of play.
    auto meanPixels = [&](Play& play) {
      double pixels = 0.0;
      int frames = 0;
      play.For(30.0, [&](double ratio) {
        pixels += ratio * ratio;
        ++frames;
        return machine(ratio);
      });
      return pixels / frames;
    };
    Play densePlay{dense}, plainPlay{plain};
    const double densePixels = meanPixels(densePlay);
    const double plainPixels = meanPixels(plainPlay);
    EXPECT_DOUBLE_EQ(plain.ratio(), 1.0);
    EXPECT_LE(densePlay.highestSeen, start);
    EXPECT_LE(densePixels / plainPixels, 1.5 + 1e-9);
    EXPECT_LE(machine(dense.ratio()) / machine(plain.ratio()), 1.5);
  }
}

TEST(DynamicResolution, RefusesLimitsAndSettingsThatCannotWork) {
  DynamicResolution resolution;
  EXPECT_THROW(resolution.SetLimits(1.0, 0.5), std::invalid_argument);
  EXPECT_THROW(resolution.SetLimits(0.0, 1.0), std::invalid_argument);
  EXPECT_THROW(resolution.SetLimits(0.5, 1.0 / 0.0), std::invalid_argument);
  try {
    resolution.SetLimits(2.0, 1.0);
    FAIL() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("lowest <= highest"), std::string::npos) << error.what();
  }
  EXPECT_EQ(resolution.ratio(), 1.0);
  for (double start : {0.0 / 0.0, 1.0 / 0.0}) {
    try {
      resolution.SetLimits(0.5, 2.0, start);
      FAIL() << "no error for start " << start;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("start ratio"), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(resolution.ratio(), 1.0);

  DynamicResolution::Settings settings;
  settings.fastFactor = settings.slowFactor;
  try {
    DynamicResolution refused(settings);
    FAIL() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("fastFactor"), std::string::npos) << error.what();
  }
  settings = {};
  settings.raiseFactor = 1.0;
  EXPECT_THROW(DynamicResolution{settings}, std::invalid_argument);
  settings = {};
  settings.budgetSeconds = 0.0;
  EXPECT_THROW(DynamicResolution{settings}, std::invalid_argument);
}

}  // namespace
