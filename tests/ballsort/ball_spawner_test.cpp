// The spawner in the ball-sorting scene: what each level start lays out, how taps on the screen
// halves push the front ball, and when a level is won.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ballsort/explosion_script.h"
#include "ballsort_fixture.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

using ballsorttest::BallSortScene;
using ballsorttest::Record;
using ballsorttest::Records;

// One scene runs all five starts, so each level begins from the state the last one left. The
// closing return to level 1 shows that the text hidden at level 4 comes back with its first
// wording.
TEST(BallSpawner, TheInstructionTeachesTheFirstThreeLevelsOnly) {
  BallSortScene scene(Records({}));
  struct Case {
    int level;
    const char* instruction;  // null: hidden
  };
  const Case cases[] = {{1, "TAP ON LEFT SIDE TO PULL THE BALL LEFT"},
                        {2, "TAP ON RIGHT SIDE TO PULL THE BALL RIGHT"},
                        {3, "SORT THE BALLS TO LEFT AND RIGHT AS PER COLOR"},
                        {4, nullptr},
                        {1, "TAP ON LEFT SIDE TO PULL THE BALL LEFT"}};
  for (const Case& c : cases) {
    scene.StartLevel(c.level);
    const engine::Text& text = *scene.spawner().instructionText;
    EXPECT_EQ(text.gameObject().activeSelf(), c.instruction != nullptr) << "level " << c.level;
    // The wording is compared only while the text is shown; what a hidden text holds is left open.
    if (c.instruction) { EXPECT_EQ(text.text, c.instruction); }
  }
}

// Record i is built at position i - 1 and holds i balls, so the ball count tells which record was
// played. The first four hold six instead, which does not matter here as the expected records are
// all 12 or higher. The records are moving ones because a stationary line is cut to ten balls.
TEST(BallSpawner, LevelsPastTheRecordsPlayTheCycledRecord) {
  std::vector<ballsort::LevelInfo> records;
  for (int i = 1; i <= 20; ++i) records.push_back(Record(i <= 4 ? 6 : i, false, 1, 1));  // record i holds i balls
  BallSortScene scene(records);
  struct Case {
    int level;
    // Counted from one, like the spawner's index: 13 means levelInfo[12], the record with 13
    // balls.
    int record;
  };
  // With 20 records the expected values fit a cycle of eight over records 12 to 19. Level 27 plays
  // 19, level 28 wraps to 12, and levels 21 and 29, eight apart, both play 13.
  for (const Case& c : {Case{21, 13}, Case{27, 19}, Case{28, 12}, Case{29, 13}}) {
    scene.StartLevel(c.level);
    EXPECT_EQ(scene.spawner().index, c.record) << "level " << c.level;
    EXPECT_EQ(scene.spawner().movingBalls.size(), static_cast<std::size_t>(c.record));
  }
}

TEST(BallSpawner, AStationaryRecordOfFifteenBallsLaysTenThatStayPut) {
  BallSortScene scene(Records({Record(15, true, 1, 1)}));
  scene.StartLevel(1);
  ballsort::BallSpawner& spawner = scene.spawner();
  ASSERT_EQ(spawner.movingBalls.size(), 10u);
  EXPECT_EQ(spawner.ballCount, 10);
  EXPECT_EQ(scene.gm().score, 10);
  EXPECT_EQ(scene.gm().scoreText->text, "10");
  EXPECT_TRUE(scene.gm().scoreText->gameObject().activeSelf());
  // Copied before the tap. The push takes a ball from the front, so back() is still the same ball
  // afterwards and the positions can be compared exactly.
  const glm::vec3 last = spawner.movingBalls.back()->transform().position();
  scene.TapCorrectly();  // starts the line
  EXPECT_TRUE(spawner.startBall);
  scene.RunFor(1.0f);
  EXPECT_EQ(spawner.movingBalls.back()->transform().position(), last);
}

TEST(BallSpawner, AMovingLineComesTowardThePlayerOnceStarted) {
  BallSortScene scene(Records({Record(8, false, 1, 1)}));
  scene.StartLevel(1);
  ballsort::BallSpawner& spawner = scene.spawner();
  const float before = spawner.movingBalls.back()->transform().position().z;
  scene.RunFor(0.5f);
  EXPECT_FLOAT_EQ(spawner.movingBalls.back()->transform().position().z, before) << "waits for the first correct tap";
  scene.TapCorrectly();
  scene.RunFor(0.5f);
  // The line moves 2 units a second. The extra 1/60 s is one frame of the two-frame tap during
  // which the line already moves, so the expected way is 2 * 0.5167, about 1.03 units. The
  // tolerance of 0.05 is one and a half frames of travel.
  EXPECT_NEAR(spawner.movingBalls.back()->transform().position().z, before - 2.0f * (0.5f + 1.0f / 60.0f), 0.05f);
}

TEST(BallSpawner, SidesFollowTheFixedSequenceAtLevelThreeAndThePalettesElsewhere) {
  BallSortScene scene(Records({Record(5, true, 0, 2), Record(6, true, 2, 0), Record(6, true, 1, 1), Record(10, true, 1, 1),
                               Record(10, true, 1, 1)}));
  using Tags = std::vector<std::string>;
  scene.StartLevel(3);
  EXPECT_EQ(scene.LineTags(), (Tags{"Left", "Left", "Left", "Right", "Right", "Right"}));
  // Records 4 and 5 are identical, yet level 4 expects one exact line while level 5 varies between
  // starts, so the order here depends on the level and not on the record alone.
  scene.StartLevel(4);
  EXPECT_EQ(scene.LineTags(), (Tags{"Right", "Right", "Right", "Right", "Right", "Left", "Left", "Left", "Left", "Left"}));
  scene.StartLevel(1);  // no left colours
  EXPECT_EQ(scene.LineTags(), Tags(5, "Right"));
  scene.StartLevel(2);  // no right colours
  EXPECT_EQ(scene.LineTags(), Tags(6, "Left"));
  // Both sides: random while fewer than half are left, then rights up to half: never more than
  // half of an even line is left, and lines differ from start to start.
  std::set<Tags> lines;
  for (int start = 0; start < 20; ++start) {
    scene.StartLevel(5);
    const Tags tags = scene.LineTags();
    EXPECT_LE(std::count(tags.begin(), tags.end(), "Left"), 5);
    lines.insert(tags);
  }
  // The set keeps equal lines once, so a size above one needs just one of the twenty starts to
  // differ.
  EXPECT_GT(lines.size(), 1u);
}

TEST(BallSpawner, BallsBadgesAndPoolsTakeTheLevelsColours) {
  // Two left colours, picked as palette entries 2 and 0, and one right colour, entry 1. Left entry
  // 1 is unused, so a ball that ignored the index list could show up in that colour.
  BallSortScene scene(Records({Record(12, false, 2, 1, {2, 0}, {1})}));
  scene.StartLevel(1);
  ballsort::BallSpawner& spawner = scene.spawner();
  const auto& left = ballsorttest::LeftPalette();
  const auto& right = ballsorttest::RightPalette();
  for (const engine::ObjectRef& ball : spawner.movingBalls) {
    const engine::Color color = BallSortScene::ColorOf(*ball);
    if (ball->CompareTag("Left")) EXPECT_TRUE(color == left[2] || color == left[0]);
    else EXPECT_EQ(color, right[1]);
  }
  // Badges: one swatch per colour in use, the rest hidden.
  engine::Transform* leftGrid = spawner.badgeLeft->transform().Find("GridPanel");
  EXPECT_TRUE(leftGrid->GetChild(0)->gameObject().activeSelf() && leftGrid->GetChild(1)->gameObject().activeSelf());
  EXPECT_FALSE(leftGrid->GetChild(2)->gameObject().activeSelf());
  // The first swatch takes the first listed index, 2, so the badges follow the order of the list
  // and not that of the palette.
  EXPECT_EQ(leftGrid->GetChild(0)->gameObject().GetComponent<engine::Image>()->color, left[2]);
  // Pools: poolBallCount balls a side, in the side's colours by turns.
  int leftPool = 0, rightPool = 0;
  // Counted before any push, because a pushed body is moved under fallenBalls too and would add to
  // its colour's count.
  for (engine::Transform* child : spawner.fallenBalls->transform().children()) {
    const engine::Color color = BallSortScene::ColorOf(child->gameObject());
    if (color == right[1]) ++rightPool;
    else if (color == left[2] || color == left[0]) ++leftPool;
  }
  EXPECT_EQ(leftPool, spawner.poolBallCount);
  EXPECT_EQ(rightPool, spawner.poolBallCount);
  // The front ball's side is hinted until the line starts.
  const bool frontLeft = spawner.targetBall->CompareTag("Left");
  EXPECT_EQ(spawner.leftIcon->activeSelf(), frontLeft);
  EXPECT_EQ(spawner.rightIcon->activeSelf(), !frontLeft);
  scene.TapCorrectly();
  EXPECT_FALSE(spawner.leftIcon->activeSelf() || spawner.rightIcon->activeSelf());
}

// The colour counts 3 and 1 decide how far the empty lists are filled: {0, 1, 2} and {0}. The
// result is written into the level data itself, so a later start finds a filled list and must not
// extend it.
TEST(BallSpawner, AnEmptyIndexListStandsForTheFirstColoursAndStaysFilled) {
  BallSortScene scene(Records({Record(6, true, 3, 1)}));
  scene.StartLevel(1);
  EXPECT_EQ(scene.levelData().levelInfo[0].leftColorIndices, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(scene.levelData().levelInfo[0].rightColorIndices, (std::vector<int>{0}));
  scene.StartLevel(2);
  scene.StartLevel(1);
  EXPECT_EQ(scene.levelData().levelInfo[0].leftColorIndices, (std::vector<int>{0, 1, 2}));
}

TEST(BallSpawner, ATapOnTheWrongHalfBeforeTheStartDoesNothing) {
  BallSortScene scene(Records({Record(6, false, 1, 1)}));
  scene.StartLevel(1);
  ballsort::BallSpawner& spawner = scene.spawner();
  // Kept as a plain address to compare identity: the same ball must still be in front, not merely
  // one of the same side.
  const engine::GameObject* front = spawner.targetBall.get();
  scene.TapWrongly();
  scene.RunFor(0.3f);
  EXPECT_FALSE(spawner.startBall);
  EXPECT_EQ(spawner.movingBalls.size(), 6u);
  EXPECT_EQ(spawner.targetBall.get(), front);
  EXPECT_EQ(scene.gm().score, 6);
  EXPECT_FALSE(scene.gm().gameOver);
}

TEST(BallSpawner, ATapBeforeInputIsAcceptedIsIgnored) {
  BallSortScene scene(Records({Record(6, true, 1, 1)}));
  // Called directly because StartLevel would run 0.55 s and pass the time in which taps are
  // ignored. The tap itself takes two frames, about 0.03 s.
  scene.gm().OnLevelStarted();
  scene.TapCorrectly();  // within the first 0.5 s
  EXPECT_FALSE(scene.spawner().startBall);
  EXPECT_EQ(scene.spawner().movingBalls.size(), 6u);
}

TEST(BallSpawner, APushCountsDownAndSendsTheBodyUnderPhysicsToItsSide) {
  BallSortScene scene(Records({Record(6, true, 1, 1)}));
  scene.StartLevel(1);
  ballsort::BallSpawner& spawner = scene.spawner();
  const bool left = spawner.targetBall->CompareTag("Left");
  // The body is the ball's first child and must be fetched before the tap, which moves it under
  // fallenBalls and makes the next ball the target.
  const engine::Handle<engine::GameObject> body = &spawner.targetBall->transform().GetChild(0)->gameObject();
  scene.TapCorrectly();
  EXPECT_EQ(spawner.movingBalls.size(), 5u);
  EXPECT_EQ(scene.gm().score, 5);
  EXPECT_EQ(scene.gm().scoreText->text, "5");
  EXPECT_EQ(spawner.ballsSorted(), 1);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->transform().parent(), &spawner.fallenBalls->transform());
  ASSERT_NE(body->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_EQ(body->GetComponent<engine::Rigidbody>()->mass, spawner.ballMass);
  // A correctly pushed body carries no ExplosionScript, so its landing cannot burst it and fail
  // the level.
  EXPECT_EQ(body->GetComponent<ballsort::ExplosionScript>(), nullptr);
  scene.RunFor(1.5f);
  const glm::vec3 landed = body->transform().position();
  EXPECT_LT(landed.y, -0.8f) << "it falls into the pool";
  // Left is negative x. Flipping the sign for a left ball lets one check serve both sides: a left
  // body at x -1.8 gives 1.8, above 0.6.
  EXPECT_GT(left ? -landed.x : landed.x, 0.6f) << "on its own side";
}

TEST(BallSpawner, SortingEveryBallWinsHalfASecondAfterTheLastPush) {
  // A moving line, and a stationary one whose front ball is pushed ever further back.
  for (const ballsort::LevelInfo& record : {Record(6, false, 1, 1), Record(10, true, 1, 1)}) {
    SCOPED_TRACE(record.stationary ? "stationary" : "moving");
    BallSortScene scene(Records({record}));
    scene.StartLevel(1);
    std::vector<engine::Handle<engine::GameObject>> bodies;
    // Handles to the bodies are collected before the first push, since each push takes a ball out
    // of movingBalls.
    for (const engine::ObjectRef& ball : scene.spawner().movingBalls) bodies.push_back(&ball->transform().GetChild(0)->gameObject());
    for (int i = 0; i < record.ballCount; ++i) scene.TapCorrectly();
    EXPECT_EQ(scene.gm().scoreText->text, "COMPLETED");
    // The score text changes with the last push, but the win itself is delayed, so both states are
    // checked before time runs on.
    EXPECT_FALSE(scene.gm().gameWon);
    scene.RunFor(0.5f);
    EXPECT_TRUE(scene.gm().gameWon);
    EXPECT_EQ(scene.gm().currentLevel, 2);
    EXPECT_EQ(scene.spawner().ballsSorted(), record.ballCount);
    // Gives the bodies pushed last time to fall before their heights are checked.
    scene.RunFor(1.0f);
    for (std::size_t i = 0; i < bodies.size(); ++i)
      EXPECT_LT(bodies[i]->transform().position().y, -0.8f)
          << "ball " << i << " at x " << bodies[i]->transform().position().x << ": every ball lands in a pool";
  }
}

TEST(BallSpawner, NoWinAfterAnEarlierWrongPush) {
  BallSortScene scene(Records({Record(6, true, 1, 1)}));
  scene.StartLevel(1);
  scene.TapCorrectly();  // starts the line
  // The line must have started first, as a wrong tap before that is ignored. Of six balls one is
  // now sorted and one misplaced; the four correct taps below bring ballsSorted to 5.
  scene.TapWrongly();
  EXPECT_TRUE(scene.spawner().wrongSide);
  for (int i = 0; i < 4; ++i) scene.TapCorrectly();
  // Longer than the half second a win takes to arrive, so a win that was merely late would show.
  scene.RunFor(1.0f);
  EXPECT_FALSE(scene.gm().gameWon);
  EXPECT_EQ(scene.spawner().ballsSorted(), 5);
}

TEST(BallSpawner, AWinStillPendingIsDroppedWhenAnotherLevelStarts) {
  BallSortScene scene(Records({Record(6, true, 1, 1)}));
  scene.StartLevel(1);
  for (int i = 0; i < 6; ++i) scene.TapCorrectly();
  scene.gm().JumpNextLevel();  // before the 0.5 s are up
  scene.RunFor(1.0f);
  EXPECT_FALSE(scene.gm().gameOver);
  // A win moves the level on by one, so a pending win that still fired would leave 3 here and not
  // 2.
  EXPECT_EQ(scene.gm().currentLevel, 2);
}

TEST(BallSpawner, ANewLevelRemovesEverythingOfTheLastOne) {
  BallSortScene scene(Records({Record(6, true, 1, 1)}));
  scene.StartLevel(1);
  scene.TapCorrectly();
  // The handle tests false once its object is destroyed, which is how the removal is seen below.
  const engine::Handle<engine::GameObject> oldBalls = scene.spawner().allBalls;
  scene.StartLevel(1);
  EXPECT_FALSE(oldBalls);
  // Searches the whole world: the five balls left from the first start would raise the count above
  // the new line's six.
  EXPECT_EQ(scene.world.FindGameObjectsWithTag("Left").size() + scene.world.FindGameObjectsWithTag("Right").size(), 6u);
}

}  // namespace
