#pragma once
// One level of the ball-sorting mode, as a level designer writes it, and the rules that pick the
// record a level number plays.
//
// Colour indices point into the left and right palettes (LevelData). An empty index list stands
// for the first `leftColorCount` (or `rightColorCount`) palette colours; the spawner fills it in
// when the level is first played and the record keeps the filled list.

#include <array>
#include <vector>

namespace ballsort {

struct LevelInfo {
  int ballCount = 0;  // balls in the line
  bool stationary = false;  // the line does not move (and holds at most kStationaryBallLimit balls)
  int leftColorCount = 0;
  int rightColorCount = 0;
  std::vector<int> leftColorIndices;
  std::vector<int> rightColorIndices;
};

// A stationary line holds at most this many balls.
inline constexpr int kStationaryBallLimit = 10;
// Leading records played only in the first pass; later levels cycle over the records after them.
inline constexpr int kFirstTimeOnlyLevelCount = 12;

// The fixed side sequences of the teaching levels (0 left, 1 right): level 3 plays row 0, level 4
// row 1. Their records may not hold more balls than the row has entries.
inline constexpr int kFixedSideLevelFirst = 3;
inline const std::array<std::vector<int>, 2>& FixedSideRows() {
  static const std::array<std::vector<int>, 2> rows = {std::vector<int>{0, 0, 0, 1, 1, 1},
                                                       std::vector<int>{1, 1, 1, 1, 1, 0, 0, 0, 0, 0}};
  return rows;
}

// The balls a record puts in the line: stationary lines are capped at kStationaryBallLimit.
inline int BallsInLine(const LevelInfo& record) {
  return record.stationary && record.ballCount > kStationaryBallLimit ? kStationaryBallLimit : record.ballCount;
}

// The 1-based record number level `level` (from 1) plays with `recordCount` records: levels up to
// the record count play their own record; later ones cycle over records
// firstTimeOnly .. recordCount - 1, starting at firstTimeOnly + 1 (the last record is played once).
// Throws std::invalid_argument when a level past the records has nothing to cycle over
// (recordCount <= firstTimeOnly) or the level is below 1.
int RecordNumberForLevel(int level, int recordCount, int firstTimeOnly = kFirstTimeOnlyLevelCount);

}  // namespace ballsort
