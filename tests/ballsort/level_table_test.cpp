// Level files of the ball-sorting mode: what is refused at load (with the file and field named),
// what is read, and which record a level number plays.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ballsort/level_info.h"
#include "ballsort/level_table.h"
#include "engine/scene/scene_error.h"

namespace {

using ballsort::LevelTable;
using engine::SceneJson;

// A valid document of `count` plain records; tests break one thing in it.
SceneJson Document(int count = 13) {
  // The left palette has two colours, one written as RGB and one as RGBA, and the right palette
  // has one. The cases below push against these sizes: a left index of 2 or a right count of 2 is
  // already out of bounds.
  SceneJson document = {{"leftColors", {{1, 0, 0}, {1, 0.5, 0, 1}}}, {"rightColors", {{0, 0, 1}}}, {"levelInfo", SceneJson::array()}};
  // Thirteen records is the smallest table that loads, since 12 are refused, so erasing a single
  // record is enough to break it. Each record uses one colour per side, which fits both palettes.
  for (int i = 0; i < count; ++i)
    document["levelInfo"].push_back({{"ballCount", 6}, {"stationary", true}, {"leftColorCount", 1}, {"rightColorCount", 1}});
  return document;
}

TEST(LevelTable, ReadsPalettesAndRecordsWithTheirDefaults) {
  SceneJson document = Document();
  // The whole record is replaced, so stationary and rightColorIndices are absent and their
  // defaults can be checked below. Position 5 holds level 6, away from the special rules for
  // levels 3 and 4, so a right side without colours is accepted here.
  document["levelInfo"][5] = {{"ballCount", 15}, {"leftColorCount", 2}, {"rightColorCount", 0}, {"leftColorIndices", {1, 0}}};
  const LevelTable table = LevelTable::Parse(document, "levels.json");
  ASSERT_EQ(table.leftColors.size(), 2u);
  EXPECT_FLOAT_EQ(table.leftColors[0].a, 1.0f);  // an RGB colour is opaque
  EXPECT_FLOAT_EQ(table.leftColors[1].g, 0.5f);
  ASSERT_EQ(table.levelInfo.size(), 13u);
  const ballsort::LevelInfo& record = table.levelInfo[5];
  EXPECT_EQ(record.ballCount, 15);
  EXPECT_FALSE(record.stationary);
  EXPECT_EQ(record.leftColorIndices, (std::vector<int>{1, 0}));
  EXPECT_TRUE(record.rightColorIndices.empty());
}

TEST(LevelTable, RefusesWhatTheModeCannotPlayNamingTheFieldAndWhy) {
  struct Case {
    const char* what;
    void (*breakIt)(SceneJson&);
    const char* field;
    const char* reason;
  };
  // A record's position is one less than its level: levelInfo[2] is level 3. Some cases set a
  // second field so that the intended rule is the one broken. The indices {0, 2} come with a count
  // of 2, so list and count agree and only index 2, against a valid range of 0..1, is wrong.
  const Case cases[] = {
      {"12 records", [](SceneJson& d) { d["levelInfo"].erase(0); }, "levelInfo:", "holds 12 records"},
      {"an index past the palette", [](SceneJson& d) { d["levelInfo"][4]["leftColorIndices"] = {0, 2}; d["levelInfo"][4]["leftColorCount"] = 2; },
       "levelInfo[4].leftColorIndices[1]", "outside the left palette of 2 colours"},
      {"a count beyond the palette", [](SceneJson& d) { d["levelInfo"][7]["rightColorCount"] = 2; }, "levelInfo[7].rightColorCount",
       "the right palette has 1"},
      {"a list that disagrees with its count", [](SceneJson& d) { d["levelInfo"][6]["leftColorIndices"] = {1}; d["levelInfo"][6]["leftColorCount"] = 2; },
       "levelInfo[6].leftColorCount", "does not match"},
      {"a negative index", [](SceneJson& d) { d["levelInfo"][6]["rightColorIndices"] = {-1}; }, "levelInfo[6].rightColorIndices[0]", "outside"},
      {"no balls", [](SceneJson& d) { d["levelInfo"][8]["ballCount"] = 0; }, "levelInfo[8].ballCount", "outside 1.."},
      {"no colours at all", [](SceneJson& d) { d["levelInfo"][9]["leftColorCount"] = 0; d["levelInfo"][9]["rightColorCount"] = 0; },
       "levelInfo[9]", "no colours on either side"},
      {"too many balls for level 3", [](SceneJson& d) { d["levelInfo"][2]["ballCount"] = 7; d["levelInfo"][2]["stationary"] = false; },
       "levelInfo[2].ballCount", "at most 6 balls"},
      {"level 4 on one side", [](SceneJson& d) { d["levelInfo"][3]["rightColorCount"] = 0; }, "levelInfo[3]", "both need colours"},
      {"a misspelt key", [](SceneJson& d) { d["levelInfo"][1]["balls"] = 3; }, "levelInfo[1].balls", "unknown key"},
      {"a fractional count", [](SceneJson& d) { d["levelInfo"][1]["ballCount"] = 2.5; }, "levelInfo[1].ballCount", "whole number"},
      {"a colour out of range", [](SceneJson& d) { d["rightColors"][0] = {0, 0, 2}; }, "rightColors[0]", "0..1"},
      {"no palette", [](SceneJson& d) { d.erase("leftColors"); }, "leftColors", "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh document, or the damage of earlier cases would add up and an earlier
    // fault could be the one reported.
    SceneJson document = Document();
    c.breakIt(document);
    try {
      LevelTable::Parse(document, "levels/ballsort/broken.json");
      // Reached only when Parse did not throw. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("levels/ballsort/broken.json: "), std::string::npos) << message;
      EXPECT_NE(message.find(c.field), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
  }
}

TEST(LevelTable, AStationaryLevelFourMayListMoreBallsThanItsLineHolds) {
  SceneJson document = Document();
  // The record keeps one colour on each side, which level 4 requires, so the ball count is the
  // only thing under test.
  document["levelInfo"][3]["ballCount"] = 15;  // stationary: 10 balls, as many as its fixed sequence
  EXPECT_NO_THROW(LevelTable::Parse(document, "levels.json"));
}

TEST(LevelTable, TheGamesLevelFileLoads) {
  const auto table = LevelTable::Load("levels/ballsort/levels.json");
  // More than 12 records are needed because levels past the end of the table cycle over the later
  // ones.
  EXPECT_GT(table->levelInfo.size(), 12u);
  EXPECT_GE(table->leftColors.size(), 3u);
  EXPECT_GE(table->rightColors.size(), 3u);
}

TEST(LevelTable, AMissingFileIsASceneErrorNamingIt) {
  try {
    LevelTable::Load("levels/ballsort/nothing_here.json");
    ADD_FAILURE() << "loaded";
  } catch (const engine::SceneError& error) {
    EXPECT_NE(std::string(error.what()).find("nothing_here.json"), std::string::npos) << error.what();
  }
}

TEST(RecordNumberForLevel, LevelsPastTheRecordsCycleOverTheOnesAfterTheFirstTwelve) {
  struct Case {
    int level;
    int record;
  };
  // With 20 records.
  const Case cases[] = {{1, 1}, {12, 12}, {13, 13}, {20, 20}, {21, 13}, {27, 19}, {28, 12}, {29, 13}, {36, 12}};
  // Past the last record the expected values follow 12 + (level - 20) % 8: level 21 gives 13,
  // level 27 gives 19, and level 28 wraps to 12.
  for (const Case& c : cases) EXPECT_EQ(ballsort::RecordNumberForLevel(c.level, 20), c.record) << "level " << c.level;
  EXPECT_EQ(ballsort::RecordNumberForLevel(14, 13), 12);  // one record to cycle over
  // Twelve records leave a cycle of length zero, so the call must throw rather than divide by it.
  // Levels count from 1, which makes 0 invalid as well.
  EXPECT_THROW(ballsort::RecordNumberForLevel(13, 12), std::invalid_argument);
  EXPECT_THROW(ballsort::RecordNumberForLevel(0, 20), std::invalid_argument);
}

}  // namespace
