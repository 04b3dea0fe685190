// Where the autoplay bot heads: the lane it picks from the things ahead of the runner, by case.

#include <gtest/gtest.h>

#include <vector>

#include "play/lane_planner.h"

namespace {

using play::TrackThing;
using Kind = TrackThing::Kind;

// A thing `width` wide and `depth` deep centred at (x, z).
TrackThing At(Kind kind, float x, float z, float width = 0.8f, float depth = 0.8f) {
  // The x and z edges come from the centre and half the size: At(Kind::Piece, -1.4f, 5) spans x
  // from -1.8 to -1.0 and z from 4.6 to 5.4. Walls with one-sided extents are written out as edges
  // in the table instead.
  return {kind, x - width / 2, x + width / 2, z - depth / 2, z + depth / 2};
}

TEST(LanePlanner, HeadsForWhatBuildsAndKeepsClearOfWhatTakesAway) {
  struct Case {
    const char* what;
    float runnerX;
    std::vector<TrackThing> things;
    // A pair of zeros is not a range but a marker: the lane may then lie on either side, as long
    // as it is at least `clear` away from x = 0.
    float low, high;  // the chosen lane lies in [low, high]
  };
  // 0.92 in all, measured from the centre of an item of the default width. Where a case starts
  // from an edge, the half item drops out and 0.32 + 0.2 = 0.52 is left: the gap from -1.75 to
  // 1.75 leaves -1.23 to 1.23, and lava whose left edge is at 0 leaves lanes up to -0.52.
  const float clear = 0.4f + 0.32f + 0.2f;  // half an item, the runner's half width, the margin
  const Case cases[] = {
      {"nothing ahead: stays where it is", 1.0f, {}, 0.99f, 1.01f},
      {"a piece ahead on the left: through its middle part", 0.0f, {At(Kind::Piece, -1.4f, 5)}, -1.6f, -1.2f},
      {"a destroy item straight ahead: steps aside", 0.0f, {At(Kind::Hazard, 0, 2)}, 0, 0},
      {"a piece beside a destroy item: the piece's side", 0.0f,
       {At(Kind::Piece, -1.4f, 5), At(Kind::Hazard, 1.4f, 5)}, -1.6f, -1.2f},
      {"a piece behind the runner no longer counts", 1.0f, {At(Kind::Piece, -1.4f, -2)}, 0.99f, 1.01f},
      {"a piece beyond the look-ahead does not count yet", 1.0f, {At(Kind::Piece, -1.4f, 30)}, 0.99f, 1.01f},
      {"a wall with a gap in the middle: through the gap", 1.5f,
       {{Kind::Wall, -5, -1.75f, 1.5f, 2}, {Kind::Wall, 1.75f, 5, 1.5f, 2}}, -1.75f + 0.52f, 1.75f - 0.52f},
      {"a gap far left, then a wall with a gap in the middle: the near gap first", -1.55f,
       {{Kind::Wall, -5, -4, 0.75f, 1.25f}, {Kind::Wall, -1, 5, 0.75f, 1.25f},
        {Kind::Wall, -5, -1.75f, 3.75f, 4.25f}, {Kind::Wall, 1.75f, 5, 3.75f, 4.25f}},
       -2.0f, -1.0f - 0.52f},
      {"past the near gap, the far one", -1.55f,
       {{Kind::Wall, -5, -1.75f, 2.0f, 2.5f}, {Kind::Wall, 1.75f, 5, 2.0f, 2.5f}}, -1.75f + 0.52f, 1.75f - 0.52f},
      {"a build zone beats a single piece of the same nearness", 0.0f,
       {At(Kind::Zone, -1.2f, 6, 2.4f, 4.5f), At(Kind::Piece, 1.4f, 4)}, -2.0f, -0.05f},
      {"lava across the right half: the left half", 1.0f, {At(Kind::Hazard, 1.2f, 2, 2.4f, 1.0f)}, -2.0f, -0.52f},
      {"a destroy item beside the runner is not brushed on the way to a piece", 1.4f,
       {At(Kind::Hazard, 0, 0.2f), At(Kind::Piece, -1.4f, 3)}, clear, 2.0f},
  };
  play::LanePlanner planner;
  for (const Case& c : cases) {
    // The runner stands at z = 0, so a thing with a negative z is behind it. Its x is passed both
    // as the position and as the last argument.
    const float lane = planner.ChooseLane(c.things, c.runnerX, 0.0f, c.runnerX);
    if (c.low == 0 && c.high == 0) {
      EXPECT_GE(std::abs(lane), clear) << c.what << ": lane " << lane;
    } else {
      EXPECT_GE(lane, c.low) << c.what;
      EXPECT_LE(lane, c.high) << c.what;
    }
    // Checked for each case, because the either-side branch above sets no upper bound on how far
    // the lane may go.
    EXPECT_LE(std::abs(lane), planner.laneLimit) << c.what;
  }
}

TEST(LanePlanner, NearerThingsOutweighFartherOnes) {
  play::LanePlanner planner;
  // Both pieces have the same size and lie equally far to the side, so only their distance ahead,
  // 2 against 10, can decide. From z = 3 the first piece, which ends at z = 2.4, is behind the
  // runner.
  const std::vector<TrackThing> things = {At(Kind::Piece, -1.4f, 2), At(Kind::Piece, 1.4f, 10)};
  EXPECT_LT(planner.ChooseLane(things, 0.0f, 0.0f, 0.0f), 0.0f);
  // Once the near one is passed, the far one is what counts.
  EXPECT_GT(planner.ChooseLane(things, -1.4f, 3.0f, -1.4f), 0.0f);
}

}  // namespace
