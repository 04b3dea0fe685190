// The ball-sorting win moment in the mode's own scene: a won level shows "LEVEL COMPLETE" and the
// balls sorted, with confetti, before the next button; a lost level shows none of it, and the
// next level start clears it.

#include <gtest/gtest.h>

#include "ballsort/win_moment.h"
#include "ballsort_fixture.h"

namespace ballsorttest {
namespace {

TEST(WinMoment, AWonLevelShowsLevelCompleteAndTheBallsSortedWithConfettiBeforeNext) {
  BallSortScene scene(Records({Record(6, true, 1, 1), Record(6, true, 1, 1)}));
  auto* moment = scene.world.FindObjectOfType<ballsort::WinMoment>();
  ASSERT_TRUE(moment && moment->completeText && moment->sortedText);
  scene.StartLevel(1);
  EXPECT_FALSE(moment->completeText->gameObject().activeInHierarchy());
  for (int i = 0; i < 6; ++i) scene.TapCorrectly();
  scene.RunFor(0.55f);  // the win comes half a second after the last push
  ASSERT_TRUE(scene.gm().gameWon);
  EXPECT_TRUE(moment->completeText->gameObject().activeInHierarchy());
  EXPECT_EQ(moment->completeText->text, "LEVEL COMPLETE");
  EXPECT_TRUE(moment->sortedText->gameObject().activeInHierarchy());
  EXPECT_EQ(moment->sortedText->text, "6 BALLS SORTED");
  EXPECT_FALSE(scene.gm().nextButton->activeInHierarchy()) << "the moment comes before the next button";
  scene.RunFor(0.5f);
  EXPECT_TRUE(scene.gm().confParent) << "confetti flies";
  scene.RunFor(1.2f);
  EXPECT_TRUE(scene.gm().nextButton->activeInHierarchy());

  scene.StartLevel(2);
  EXPECT_FALSE(moment->completeText->gameObject().activeInHierarchy());
  EXPECT_FALSE(moment->sortedText->gameObject().activeInHierarchy());
}

TEST(WinMoment, ALostLevelShowsNoWin) {
  BallSortScene scene(Records({Record(6, true, 1, 1)}));
  auto* moment = scene.world.FindObjectOfType<ballsort::WinMoment>();
  ASSERT_TRUE(moment);
  scene.StartLevel(1);
  scene.TapCorrectly();  // starts the line
  scene.TapWrongly();
  for (int i = 0; i < 4; ++i) scene.TapCorrectly();
  scene.RunFor(2.0f);
  EXPECT_TRUE(scene.gm().gameLost);
  EXPECT_FALSE(moment->completeText->gameObject().activeInHierarchy());
  EXPECT_FALSE(moment->sortedText->gameObject().activeInHierarchy());
  EXPECT_FALSE(scene.gm().confParent);
}

TEST(WinMoment, CountsOneBallInTheSingular) {
  EXPECT_EQ(ballsort::WinMoment::SortedLine(1), "1 BALL SORTED");
  EXPECT_EQ(ballsort::WinMoment::SortedLine(12), "12 BALLS SORTED");
}

}  // namespace
}  // namespace ballsorttest
