// The second leg under the pole, the lava finale that eats it, and the multiplier read from the
// unit under the runner, with the score they produce.

#include <gtest/gtest.h>

#include "builder_fixture.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"

namespace {

using buildtest::BuilderOptions;
using buildtest::BuilderWorld;

// Plays the end of a level with a runner in the world: pieces complete a two-piece model, further
// ones grow a leg on the runner and lift the pole's holder, and the LastLavaEating routine takes
// the leg down again and wins with the multiplier found under the runner. Finale adds the leg, the
// trail, the texts and the numbered unit to the basic builder world. The tests run a frame to
// start the level, stack pieces, then let the routine finish, interrupt it or end the level some
// other way. Leg scale and holder height are checked together because they have to move together.
constexpr float kTolerance = 1e-4f;

// A world with a runner, a leg template, a two-piece model and a multiplier unit labelled
// `label` under the runner's start: label text on the unit, its collider two levels down.
struct Finale : BuilderWorld {
  explicit Finale(const char* label = "3x", int count = 2) : BuilderWorld(Options(count)) {
    engine::GameObject* leg = world->CreateTemplate("SecondLeg");
    buildtest::AddBox(*leg, glm::vec3(1.0f));
    builder->secondLegTemplate = leg;
    builder->trailPaintTemplate = world->CreateTemplate("TrailPaint");
    // Holds back the waking of the objects made below until the unit, its label and its collider
    // are all in place.
    engine::World::LifecycleBatch batch(*world);
    builder->aboutText = world->CreateObject("AboutText")->AddComponent<engine::Text>();
    builder->makeText = world->CreateObject("MakeText")->AddComponent<engine::Text>();
    unit = world->CreateObject("Unit 3");
    // With a collider 0.5 high this puts the unit's top at y = 0; it reaches 2 units from the
    // centre in x and z.
    unit->transform().SetPosition({0.0f, -0.25f, 0.0f});
    unit->AddComponent<engine::Text>()->text = label;
    engine::GameObject* body = world->CreateObject("Body", &unit->transform());
    // The lookup starts at the collider that was hit and climbs through its parents to the text,
    // so the object in between is part of the layout it expects.
    engine::GameObject* collider = world->CreateObject("Collider", &body->transform());
    collider->AddComponent<engine::BoxCollider>()->size = {4.0f, 0.5f, 4.0f};
    collider->SetLayer(engine::LayerMask::NameToLayer("Multiplier"));
  }
  // Static because it runs while the base class is being initialized, before any member of Finale
  // exists.
  static BuilderOptions Options(int count) {
    BuilderOptions options;
    options.count = count;
    options.withRunner = true;
    return options;
  }
  // Completes the model and stacks `pieces` on the leg.
  void Stack(int pieces) {
    // The first count pieces go to the model, so Stack(0) completes it without making a leg.
    for (int i = 0; i < builder->count + pieces; ++i) builder->BuildOnce();
  }
  float HolderY() const { return holder->transform().position().y; }
  // Needs a leg, so at least one piece stacked after completion.
  float LegY() const { return builder->secondLeg->transform().localScale().y; }

  engine::GameObject* unit = nullptr;
};

TEST(FinaleTest, PiecesAfterCompletionStackTheLegAndLiftThePole) {
  Finale game;
  game.Frames(1);
  game.Stack(4);
  building::BuildManager& builder = *game.builder;
  EXPECT_EQ(builder.upCount, 2);
  EXPECT_EQ(builder.secondLegStackedUpCount, 4);
  ASSERT_TRUE(builder.secondLeg);
  EXPECT_EQ(builder.secondLeg->transform().parent(), &game.runner->transform());
  // Each leg piece lifts the holder by 0.5: 4 * 0.5 = 2.
  EXPECT_NEAR(game.HolderY(), 2.0f, kTolerance);
  // The measure starts at 0.04 and grows by 0.25 a piece: 0.04 + 4 * 0.25 = 1.04.
  EXPECT_NEAR(builder.currentUpScale, 1.04f, kTolerance);
  EXPECT_NEAR(game.LegY(), 1.04f, kTolerance);
  EXPECT_NEAR(builder.secondLeg->transform().localScale().x, 0.2f, kTolerance);  // the pole's
  // Two model pieces at one point each and four leg pieces at two each make 10.
  EXPECT_EQ(game.score->score, 2 + 8);
  EXPECT_TRUE(game.plane->secondLegStarted);
}

TEST(FinaleTest, RemovalsTakeFromTheLegFirstThenEndTheStackingThenReachTheModel) {
  Finale game;
  game.Frames(1);
  game.Stack(2);
  building::BuildManager& builder = *game.builder;
  struct Step {
    int legPieces, modelPieces;
    bool stacking, complete;
    float holderY;
  };
  // Each row is the state after one more DestroyOnce, starting from two leg pieces and a holder at
  // 1.0. The third removal costs no piece at all, and the model counts as complete until the
  // fourth.
  const Step steps[] = {
      {1, 2, true, true, 0.5f},    // the leg loses one
      {0, 2, true, true, 0.0f},    // and its last
      {0, 2, false, true, 0.0f},   // this one only ends the stacking
      {0, 1, false, false, 0.0f},  // the model loses a piece
  };
  for (const Step& step : steps) {
    builder.DestroyOnce();
    EXPECT_EQ(builder.secondLegStackedUpCount, step.legPieces);
    EXPECT_EQ(builder.upCount, step.modelPieces);
    EXPECT_EQ(builder.secondLegStackStarted, step.stacking);
    EXPECT_EQ(builder.buildCompleted, step.complete);
    EXPECT_NEAR(game.HolderY(), step.holderY, kTolerance);
  }
  EXPECT_EQ(game.score->score, 2 + 4);  // losses keep their points
  // Complete again: the next piece starts a fresh leg at the current measure.
  builder.BuildOnce();
  // Keeps hold of the previous leg, as the builder's own reference is replaced by the next piece.
  const engine::ObjectRef oldLeg = builder.secondLeg;
  builder.BuildOnce();
  EXPECT_NE(builder.secondLeg.get(), oldLeg.get());
  EXPECT_EQ(builder.secondLegStackedUpCount, 1);
}

TEST(FinaleTest, TheLavaEatsFourPiecesInEightStepsThenWinsWithTheUnitsMultiplier) {
  Finale game;
  game.Frames(1);
  game.Stack(4);
  building::BuildManager& builder = *game.builder;
  builder.lastLavaWaitTime = 0.1f;
  builder.StartRoutine("LastLavaEating");
  EXPECT_TRUE(builder.eatStarted);
  ASSERT_TRUE(builder.trailPaint);
  EXPECT_EQ(builder.trailPaint->transform().parent(), &game.runner->transform());
  // A step takes half a piece, 0.25 off the holder, so four pieces last 2.0 / 0.25 = 8 steps.
  EXPECT_NEAR(game.HolderY(), 1.75f, kTolerance);  // the first step runs at once
  // At 0.1 s a step, steps 2 to 7 fall at 0.1 to 0.6 s, and 0.65 s ends between the seventh and
  // the eighth.
  game.RunFor(0.65f);  // steps 2..7
  EXPECT_FALSE(game.gm->gameOver);
  // A step takes 0.125 off the measure: 1.04 - 7 * 0.125 = 0.165.
  EXPECT_NEAR(builder.currentUpScale, 0.165f, 1e-3f);
  // Now 0.85 s in all: the eighth step comes at 0.7 s and the ending check at 0.8 s.
  game.RunFor(0.2f);  // the eighth step, then the check that ends it
  EXPECT_TRUE(game.gm->gameWon);
  EXPECT_FALSE(builder.IsRoutineRunning("LastLavaEating"));
  EXPECT_NEAR(game.HolderY(), 0.0f, kTolerance);
  EXPECT_NEAR(game.LegY(), 0.0f, kTolerance);
  EXPECT_FALSE(game.runner->moving);
  EXPECT_EQ(builder.makeText->text, "Figure0");
  EXPECT_TRUE(builder.makeText->gameObject().activeSelf());
  EXPECT_TRUE(builder.aboutText->gameObject().activeSelf());
  EXPECT_EQ(game.score->multiplierText->text, "x3");
  // The score of 10 from the four-piece stack times the unit's 3; the same 30 goes into the saved
  // total.
  EXPECT_EQ(game.score->finalScoreText->text, std::to_string(10 * 3));
  EXPECT_EQ(engine::Prefs::GetInt("TotalScore", 0), 30);
}

TEST(FinaleTest, ReachingTheEndBeforeTheLegIsEatenPutsThePoleBackAtOnce) {
  Finale game;
  game.Frames(1);
  game.Stack(3);
  building::BuildManager& builder = *game.builder;
  builder.StartRoutine("LastLavaEating");
  game.Frames(2);
  // What the contact rules do at the end unit.
  builder.StopRoutine("LastLavaEating");
  builder.EatRemaining();
  builder.CalculateMultiplier();
  EXPECT_NEAR(game.HolderY(), 0.0f, kTolerance);
  EXPECT_NEAR(game.LegY(), 0.0f, kTolerance);
  EXPECT_TRUE(game.gm->gameWon);
  EXPECT_EQ(game.score->multiplierText->text, "x3");
  EXPECT_FALSE(builder.IsRoutineRunning("LastLavaEating"));
}

TEST(FinaleTest, WithoutALegTheLavaHasNothingToEat) {
  // Declared before the world, so it records from the start and outlives everything that logs.
  engine::RecordingLog log;
  Finale game;
  game.Frames(1);
  game.Stack(0);
  game.builder->StartRoutine("LastLavaEating");
  EXPECT_TRUE(log.Contains("sycond leg null so returning"));
  // The routine returned before marking the finale as started, and the level goes on.
  EXPECT_FALSE(game.builder->eatStarted);
  EXPECT_FALSE(game.gm->gameOver);
}

TEST(FinaleTest, ALevelEndedElsewhereDuringTheLavaEndsTheFinaleWithoutAScore) {
  struct Case {
    const char* name;
    bool won;  // won from the developer menu, or lost by falling off
  };
  for (const Case c : {Case{"lost", false}, Case{"won elsewhere", true}}) {
    Finale game;
    game.Frames(1);
    game.Stack(4);
    building::BuildManager& builder = *game.builder;
    builder.StartRoutine("LastLavaEating");
    game.Frames(2);
    if (c.won)
      game.gm->GameWon();
    else
      game.gm->GameFailed("Fell Down!");
    // Checked without running a frame: ending the level stops the routine at once.
    EXPECT_FALSE(builder.IsRoutineRunning("LastLavaEating")) << c.name;
    // Leaves a full second in which a step still pending would pull the holder below 0.
    game.RunFor(1.0f);
    EXPECT_NEAR(game.HolderY(), 0.0f, kTolerance) << c.name;  // at rest, not sunk below it
    EXPECT_NEAR(game.LegY(), 0.0f, kTolerance) << c.name;
    EXPECT_EQ(game.gm->gameWon, c.won) << c.name;
    EXPECT_EQ(engine::Prefs::GetInt("TotalScore", 0), 0) << c.name;
    EXPECT_FALSE(game.score->multiplierText->gameObject().activeSelf()) << c.name;
    EXPECT_FALSE(builder.makeText->gameObject().activeSelf()) << c.name;
  }
}

TEST(FinaleTest, TheMultiplierComesOnlyFromANumberedUnitUnderTheRunner) {
  struct Case {
    const char* label;
    float runnerX;  // 0: over the unit
    const char* shown;  // multiplier text, "" when none is shown
    const char* logged;
  };
  // The label's last character is dropped and the rest read as a number, so "12x" gives 12, while
  // "x" leaves nothing to read. At x = 9 the runner is beyond the unit's edge at 2 and no unit is
  // found.
  const Case cases[] = {{"3x", 0.0f, "x3", nullptr},
                        {"12x", 0.0f, "x12", nullptr},
                        {"3x", 9.0f, "", nullptr},
                        {"x", 0.0f, "", "is not a number followed by one character"},
                        {"ax", 0.0f, "", "is not a number followed by one character"}};
  for (const Case& c : cases) {
    engine::RecordingLog log;
    Finale game(c.label);
    game.Frames(1);
    game.runner->transform().SetPosition({c.runnerX, 0.5f, 0.0f});
    game.Stack(1);
    game.builder->CalculateMultiplier();
    // The level is won in every row, also when no multiplier can be read.
    EXPECT_TRUE(game.gm->gameWon) << c.label;
    const bool shown = game.score->multiplierText->gameObject().activeSelf();
    // A hidden text may still hold old words, so an inactive one counts as empty.
    EXPECT_EQ(shown ? game.score->multiplierText->text : std::string(), c.shown) << c.label << " at " << c.runnerX;
    if (c.logged) { EXPECT_TRUE(log.Contains(c.logged)) << c.label; }
    if (!*c.shown) { EXPECT_EQ(engine::Prefs::GetInt("TotalScore", 0), 0) << c.label; }
  }
}

TEST(FinaleTest, AUnitWithoutItsHierarchyIsLogged) {
  engine::RecordingLog log;
  Finale game;
  game.Frames(1);
  engine::GameObject* loose = game.world->CreateObject("Loose");
  // At z = 20 the fixture's own unit, which ends at z = 2, is out of reach, so the hit has to be
  // on this parentless one.
  loose->transform().SetPosition({0.0f, -0.2f, 20.0f});
  loose->AddComponent<engine::BoxCollider>()->size = {4.0f, 0.5f, 4.0f};
  loose->SetLayer(engine::LayerMask::NameToLayer("Multiplier"));
  game.runner->transform().SetPosition({0.0f, 0.5f, 20.0f});
  game.builder->CalculateMultiplier();
  EXPECT_TRUE(log.Contains("*********first parent null"));
  EXPECT_TRUE(log.Contains("hit on Loose"));
}

TEST(FinaleTest, TheNextLevelStartRemovesTheLegAndTheTrailAndResetsTheMeasures) {
  Finale game;
  game.Frames(1);
  game.Stack(2);
  game.builder->StartRoutine("LastLavaEating");
  // Copies, because the level start may clear the builder's own references; these show whether the
  // objects themselves are gone.
  const engine::ObjectRef leg = game.builder->secondLeg, trail = game.builder->trailPaint;
  game.gm->Retry();
  game.Frames(1);
  EXPECT_FALSE(leg);
  EXPECT_FALSE(trail);
  EXPECT_FALSE(game.builder->secondLegStackStarted);
  EXPECT_EQ(game.builder->secondLegStackedUpCount, 0);
  // Back to the starting measure, from which a first piece would make 0.29.
  EXPECT_FLOAT_EQ(game.builder->currentUpScale, 0.04f);
  EXPECT_FALSE(game.builder->eatStarted);
  EXPECT_FALSE(game.builder->IsRoutineRunning("LastLavaEating"));
}

}  // namespace
