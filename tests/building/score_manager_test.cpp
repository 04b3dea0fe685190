// The score keeper: points per piece, the end-of-level display with the multiplier, the stored
// total, and the resets at level start.

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "builder_fixture.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"

namespace {

using buildtest::BuilderWorld;

// A text counts as shown by the active flag of its own object, not by its string, so a hidden text
// may still hold words.
bool Shown(const engine::Handle<engine::Text>& text) { return text->gameObject().activeSelf(); }

// Two launches over one save folder: 7 points times 10 store 70, and a keeper in a second world
// must start from that number.
TEST(ScoreManagerTest, TheFirstLaunchShowsANoughtTotalAndTheNextLaunchTheStoredOne) {
  BuilderWorld game;
  EXPECT_EQ(game.score->totalScoreText->text, "0");
  EXPECT_EQ(building::ScoreManager::Instance.get(), game.score);
  game.score->IncrmentScore(7);
  game.score->DisplayScores(10);
  // The world ends before the save data is reopened, as a program quits before its next launch.
  // Instance is static and outlives the world, so it has to test false once its keeper is gone.
  game.world.reset();
  EXPECT_FALSE(building::ScoreManager::Instance);
  game.saveData.Reopen();
  game.world = std::make_unique<engine::World>();
  // No frame runs between this line and the check, so the stored total must already be loaded when
  // AddComponent returns.
  auto* keeper = game.world->CreateObject("ScoreManager")->AddComponent<building::ScoreManager>();
  EXPECT_EQ(keeper->totalScore, 70);
}

// Follows the points through a whole win: the first 100 pieces give 1 each and pieces past count
// give 2 each, then the sum is multiplied by the number on the unit under the runner.
TEST(ScoreManagerTest, AHundredPiecesAndFourOnTheLegWonOnThreeTimes) {
  BuilderWorld game({.count = 100, .withRunner = true});
  engine::GameObject* leg = game.world->CreateTemplate("SecondLeg");
  buildtest::AddBox(*leg, glm::vec3(1.0f));
  game.builder->secondLegTemplate = leg;
  engine::GameObject* unit = game.world->CreateObject("Unit");
  // The number is read out of the text "3x", which sits two parents above the collider, so the
  // lookup has to climb from Box past Body to Unit.
  unit->AddComponent<engine::Text>()->text = "3x";
  engine::GameObject* body = game.world->CreateObject("Body", &unit->transform());
  engine::GameObject* box = game.world->CreateObject("Box", &body->transform());
  box->AddComponent<engine::BoxCollider>()->size = {4.0f, 0.5f, 4.0f};
  box->SetLayer(engine::LayerMask::NameToLayer("Multiplier"));
  game.Frames(1);
  // 100 pieces at 1 point and 4 at 2 points make 108.
  for (int i = 0; i < 104; ++i) game.builder->BuildOnce();
  game.builder->DestroyOnce();  // losses do not take points back
  // Building the lost piece again pays its 2 points a second time, giving 110; times 3 that is the
  // 330 expected below.
  game.builder->BuildOnce();
  game.builder->EatRemaining();
  game.builder->CalculateMultiplier();
  building::ScoreManager& score = *game.score;
  EXPECT_EQ(score.score, 108 + 2);
  EXPECT_EQ(score.scoreText->text, "110");
  EXPECT_EQ(score.multiplierText->text, "x3");
  EXPECT_EQ(score.lastMultiplier, 3);
  EXPECT_TRUE(Shown(score.multiplierText));
  EXPECT_EQ(score.finalScoreText->text, "330");
  EXPECT_TRUE(Shown(score.finalScoreText));
  EXPECT_EQ(score.totalScore, 330);
  EXPECT_EQ(score.totalScoreText->text, "330");
  EXPECT_EQ(engine::Prefs::GetInt("TotalScore", 0), 330);
}

// A win's counter never reaches the disk without the total it earned: nothing of the win is stored
// until the final score is added, then both are, and a later pause changes neither.
TEST(ScoreManagerTest, AWonLevelStoresItsTotalAndTheAdvancedCounterTogether) {
  BuilderWorld game;
  engine::Prefs::SetInt("CurrentLevel", 4);
  game.gm->currentLevel = 4;
  game.Frames(1);
  for (int i = 0; i < 6; ++i) game.builder->BuildOnce();
  // Winning alone writes nothing: the stored level stays 4 and no total exists until DisplayScores
  // runs.
  game.gm->GameWon();
  EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel", 0), 4);
  EXPECT_FALSE(engine::Prefs::HasKey("TotalScore"));
  // Setting up commits too, so only the difference across DisplayScores is checked.
  const long long commits = engine::Prefs::Store().commits();
  // 6 pieces times 2 give the total of 12, and the same commit moves the level from 4 to 5.
  game.score->DisplayScores(2);
  EXPECT_EQ(engine::Prefs::Store().commits() - commits, 1) << "the counter and the total go in one transaction";
  EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel", 0), 5);
  EXPECT_EQ(engine::Prefs::GetInt("TotalScore", 0), 12);
  game.Frames(1);
  // A pause is another moment at which progress may be saved; repeating it must not advance the
  // level to 6 or add the 12 again.
  game.world->NotifyPause(true);
  EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel", 0), 5);
  EXPECT_EQ(engine::Prefs::GetInt("TotalScore", 0), 12);
}

// Totals near the end of int stop there: a wrapped total would turn negative for good.
TEST(ScoreManagerTest, ScoresAndTotalsStopAtTheEndsOfInt) {
  // The keeper starts with total and score and is shown multiplier; finalScore is the product and
  // newTotal the sum, each held at INT_MAX.
  struct Case {
    const char* name;
    int total, score, multiplier;
    int finalScore, newTotal;
  };
  // In the second row 1073741824 times 5 is far past INT_MAX, so the product is stopped first and
  // then the sum with 100 as well. The last row shows that ordinary numbers pass unchanged: 56
  // times 4 is 224, plus 1000 is 1224.
  const Case cases[] = {
      {"a total that would pass the end", INT_MAX - 5, 10, 3, 30, INT_MAX},
      {"a final score that would pass the end", 100, INT_MAX / 2 + 1, 5, INT_MAX, INT_MAX},
      {"a total already at the end", INT_MAX, 1, 1, 1, INT_MAX},
      {"an ordinary win", 1000, 56, 4, 224, 1224},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row, so that no score or stored total carries over from the row before.
    BuilderWorld game;
    game.Frames(1);
    game.score->totalScore = c.total;
    game.score->IncrmentScore(c.score);
    game.score->DisplayScores(c.multiplier);
    EXPECT_EQ(game.score->finalScoreText->text, std::to_string(c.finalScore));
    EXPECT_EQ(game.score->totalScore, c.newTotal);
    EXPECT_EQ(game.score->totalScoreText->text, std::to_string(c.newTotal));
    EXPECT_EQ(engine::Prefs::GetInt("TotalScore", 0), c.newTotal);
  }
  // The running score has the same limits without any display: one more at INT_MAX changes
  // nothing, and taking 2 from INT_MIN + 1 stops at INT_MIN instead of wrapping to a large
  // positive score.
  BuilderWorld game;
  game.score->IncrmentScore(INT_MAX);
  game.score->IncrmentScore(1);
  EXPECT_EQ(game.score->score, INT_MAX);
  game.score->score = INT_MIN + 1;
  game.score->DecrmentScore(2);
  EXPECT_EQ(game.score->score, INT_MIN);
}

// The first round banks 5 times 2; the 3 pieces of the lost round must reach neither the total in
// memory nor the stored one.
TEST(ScoreManagerTest, ALostLevelKeepsTheTotalAndTheNextStartClearsTheScore) {
  BuilderWorld game;
  game.Frames(1);
  for (int i = 0; i < 5; ++i) game.builder->BuildOnce();
  game.score->DisplayScores(2);
  ASSERT_EQ(game.score->totalScore, 10);
  game.gm->Retry();
  for (int i = 0; i < 3; ++i) game.builder->BuildOnce();
  game.gm->GameFailed("INCOMPLETE");
  EXPECT_EQ(game.score->totalScore, 10);
  EXPECT_EQ(engine::Prefs::GetInt("TotalScore", 0), 10);
  game.gm->Retry();
  EXPECT_EQ(game.score->score, 0);
  EXPECT_EQ(game.score->lastMultiplier, 0);
  // The reset leaves the text empty rather than "0"; digits come back with the next point.
  EXPECT_EQ(game.score->scoreText->text, "");
  EXPECT_FALSE(Shown(game.score->multiplierText));
  EXPECT_FALSE(Shown(game.score->finalScoreText));
}

// With no multiplier box in the world the level is still won, but no final score is shown and the
// total key is never written, not even as 0.
TEST(ScoreManagerTest, ALevelWonWithoutAUnitUnderTheRunnerAddsNothing) {
  BuilderWorld game({.count = 2, .withRunner = true});
  game.Frames(1);
  game.builder->BuildOnce();
  game.builder->BuildOnce();
  game.builder->CalculateMultiplier();
  EXPECT_TRUE(game.gm->gameWon);
  EXPECT_FALSE(Shown(game.score->multiplierText));
  EXPECT_EQ(game.score->totalScore, 0);
  EXPECT_FALSE(engine::Prefs::HasKey("TotalScore"));
  // The win itself is kept all the same, once its frame is over.
  game.Frames(1);
  // Here no final score carries the new level to the store, so the end of the frame does it: 1
  // becomes 2.
  EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel", 0), 2);
}

// The extra keeper is gone after one frame, and the first one must go on counting and resetting as
// before.
TEST(ScoreManagerTest, ASecondKeeperRemovesItselfAndLeavesTheFirstInCharge) {
  BuilderWorld game;
  game.Frames(1);
  engine::GameObject* second = game.world->CreateObject("ScoreManager 2");
  second->AddComponent<building::ScoreManager>();
  // A reference that turns false when the object is destroyed; the raw pointer could not be tested
  // after that.
  const engine::ObjectRef secondRef = second;
  game.Frames(1);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(building::ScoreManager::Instance.get(), game.score);
  // Still one reset per level start, not one per keeper created.
  game.builder->BuildOnce();
  game.gm->Retry();
  EXPECT_EQ(game.score->score, 0);
  game.builder->BuildOnce();
  EXPECT_EQ(game.score->score, 1);
}

}  // namespace

namespace {

// A scene whose score texts live in the scene (not under the kept score keeper), reloaded.
TEST(ScoreManagerTest, AfterAReloadTheKeptKeeperShowsItsScoreInTheNewScenesTexts) {
  flowtest::RegisterAllTypes();
  flowtest::TemporarySaveData saveData;
  // The process id keeps test runs at the same time from sharing one scene file.
  const auto scene = std::filesystem::temp_directory_path() / ("slicerun-score-scene-" + std::to_string(::getpid()) + ".json");
  // The unnamed stream closes at the end of this statement, so the whole scene is on disk before
  // it is loaded.
  std::ofstream(scene) << R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameManager"}]},
    {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
      {"id": "score", "name": "Score", "components": [{"type": "Text"}]},
      {"id": "multiplier", "name": "Multiplier", "components": [{"type": "Text"}]},
      {"id": "final", "name": "Final", "components": [{"type": "Text"}]},
      {"id": "total", "name": "Total", "components": [{"type": "Text"}]}]},
    {"name": "ScoreManager", "components": [{"type": "ScoreManager", "fields": {
      "scoreText": {"ref": "score", "component": "Text"}, "multiplierText": {"ref": "multiplier", "component": "Text"},
      "finalScoreText": {"ref": "final", "component": "Text"}, "totalScoreText": {"ref": "total", "component": "Text"}}}]}
  ]})";
  engine::World world;
  world.SetFixedFrameTime(1.0f / 60.0f);
  auto& scenes = world.GetSystem<engine::SceneManager>();
  scenes.SetBuildList({scene.string()});
  scenes.LoadSceneNow(0);
  world.Frame();
  const engine::Handle<building::ScoreManager> kept = building::ScoreManager::Instance;
  kept->IncrmentScore(4);
  kept->DisplayScores(3);
  // Copied before the reload, because the keeper's own field is expected to point at another text
  // afterwards.
  const engine::Handle<engine::Text> oldScoreText = kept->scoreText;

  world.FindObjectOfType<flow::GameManager>()->Restart();
  world.Frames(2);
  ASSERT_TRUE(kept);
  // The old text went with its scene, so the keeper must have taken over the new scene's texts to
  // show anything.
  EXPECT_FALSE(oldScoreText);
  ASSERT_TRUE(kept->scoreText);
  EXPECT_EQ(kept->scoreText->text, "");  // reset by the new scene's level start
  EXPECT_FALSE(kept->multiplierText->gameObject().activeSelf());
  // The total of 4 times 3 outlives the reload, while the score is cleared.
  EXPECT_EQ(kept->totalScoreText->text, "12");
  kept->IncrmentScore(1);
  EXPECT_EQ(kept->scoreText->text, "1");
  // The reloaded scene brings a ScoreManager of its own, which must have given way to the kept
  // one.
  EXPECT_EQ(world.FindObjectsOfType<building::ScoreManager>().size(), 1u);
  std::filesystem::remove(scene);
}

}  // namespace
