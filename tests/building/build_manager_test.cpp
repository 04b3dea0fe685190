// The model builder on a pole: the level-start placement, the rise per piece, the progress bar,
// completion, losses and the failure on the last piece, the two routines, the effects and a
// restart in the middle of a level.

#include <gtest/gtest.h>

#include "builder_fixture.h"
#include "engine/core/content_error.h"
#include "engine/core/log.h"
#include "engine/tween/tween_system.h"
#include "presentation/loss_feedback.h"

namespace {

using buildtest::BuilderOptions;
using buildtest::BuilderWorld;

constexpr float kTolerance = 1e-4f;

TEST(BuildManagerTest, LevelStartSinksTheModelJustUnderThePoleTopAndMeasuresIt) {
  BuilderWorld game;
  game.Frames(1);
  const building::BuildManager& builder = *game.builder;
  ASSERT_TRUE(builder.target);
  EXPECT_EQ(builder.pole.get(), game.pole);
  EXPECT_EQ(builder.poleParent.get(), game.holder);
  EXPECT_EQ(builder.target->transform().parent(), &game.holder->transform());
  EXPECT_NEAR(builder.poleHeight, 4.0f, kTolerance);
  EXPECT_NEAR(builder.poleTop.y, 4.0f, kTolerance);
  EXPECT_NEAR(game.ModelTop(), 4.0f - builder.initialBottomOffest, kTolerance);
  EXPECT_NEAR(builder.totalHeight, 5.0f, kTolerance);
  EXPECT_NEAR(builder.unitHeight, 0.05f, kTolerance);
  EXPECT_EQ(builder.upCount, 0);
  EXPECT_FALSE(builder.buildCompleted);
  EXPECT_FALSE(builder.firstLiftDone);
  EXPECT_FLOAT_EQ(game.bar->fillAmount, 0.0f);
  // The model stands over the pole, not where its template was.
  EXPECT_NEAR(builder.target->transform().position().x, 2.5f, kTolerance);
}

TEST(BuildManagerTest, EachPieceRaisesTheModelOneUnitAndFillsTheBarUntilItIsComplete) {
  BuilderWorld game;
  game.Frames(1);
  building::BuildManager& builder = *game.builder;
  const float startTop = game.ModelTop();
  struct Step {
    int pieces;  // total pieces added so far
    float fill;
    bool complete;
  };
  const Step steps[] = {{1, 0.01f, false}, {50, 0.5f, false}, {99, 0.99f, false}, {100, 1.0f, true}};
  int added = 0;
  for (const Step& step : steps) {
    while (added < step.pieces) {
      builder.BuildOnce();
      ++added;
    }
    EXPECT_EQ(builder.upCount, step.pieces);
    EXPECT_NEAR(game.ModelTop(), startTop + 0.05f * static_cast<float>(step.pieces), 1e-3f) << step.pieces;
    EXPECT_NEAR(game.bar->fillAmount, step.fill, 1e-5f) << step.pieces;
    EXPECT_EQ(builder.buildCompleted, step.complete) << step.pieces;
    EXPECT_EQ(game.score->score, step.pieces);
  }
  // Without effects and without the "Build" routine no first lift happens.
  EXPECT_FALSE(builder.firstLiftDone);
  EXPECT_FALSE(builder.effectParent);
  EXPECT_EQ(game.world->Find("EffectParent"), nullptr);
}

TEST(BuildManagerTest, CompletionIsLostWithAPieceAndRegainedWithTheNext) {
  BuilderWorld game({.count = 3});
  game.Frames(1);
  building::BuildManager& builder = *game.builder;
  for (int i = 0; i < 3; ++i) builder.BuildOnce();
  ASSERT_TRUE(builder.buildCompleted);
  builder.DestroyOnce();
  EXPECT_FALSE(builder.buildCompleted);
  EXPECT_EQ(builder.upCount, 2);
  EXPECT_NEAR(game.bar->fillAmount, 2.0f / 3.0f, 1e-5f);
  builder.BuildOnce();
  EXPECT_TRUE(builder.buildCompleted);
  EXPECT_EQ(builder.upCount, 3);
  // Lost pieces keep their points; the piece added again scores again.
  EXPECT_EQ(game.score->score, 4);
}

TEST(BuildManagerTest, LosingTheLastPieceFailsTheLevelWithWrongSide) {
  struct Case {
    const char* name;
    bool lifted;       // the first lift happened (through the "Build" routine)
    float endOffset;   // where the model's top ends, against its level-start placement
  };
  const Case cases[] = {{"without lift", false, -0.1f}, {"after the lift", true, 0.0f}};
  for (const Case& c : cases) {
    BuilderWorld game;
    game.Frames(1);
    building::BuildManager& builder = *game.builder;
    const float startTop = game.ModelTop();
    if (c.lifted) {
      builder.StartRoutine("Build");  // one piece at once, after the lift
      builder.StopRoutine("Build");
    } else {
      builder.BuildOnce();
    }
    ASSERT_EQ(builder.upCount, 1) << c.name;
    builder.DestroyOnce();
    EXPECT_EQ(builder.upCount, 0) << c.name;
    EXPECT_TRUE(game.gm->gameLost) << c.name;
    EXPECT_EQ(game.gm->lastRemark, "WRONG SIDE") << c.name;
    EXPECT_FALSE(builder.firstLiftDone) << c.name;
    EXPECT_NEAR(game.ModelTop(), startTop + c.endOffset, 1e-4f) << c.name;
    EXPECT_FLOAT_EQ(game.bar->fillAmount, 0.0f) << c.name;
  }
}

TEST(BuildManagerTest, AnEmptyModelHasNothingToLose) {
  BuilderWorld game;
  game.Frames(1);
  building::BuildManager& builder = *game.builder;
  const float startTop = game.ModelTop();
  // A destroy item met before the first piece: the model stays put and the level goes on.
  builder.DestroyOnce();
  builder.DestroyOnce();
  EXPECT_EQ(builder.upCount, 0);
  EXPECT_NEAR(game.ModelTop(), startTop, kTolerance);
  EXPECT_FALSE(game.gm->gameOver);
  EXPECT_EQ(builder.piecesLost, 0);
  // ... and the next piece builds from the start as usual.
  builder.BuildOnce();
  EXPECT_EQ(builder.upCount, 1);
  EXPECT_NEAR(game.ModelTop(), startTop + builder.unitHeight, kTolerance);

  // After the failure further removals do not fail the level a second time.
  builder.DestroyOnce();
  ASSERT_TRUE(game.gm->gameLost);
  game.gm->gameLost = false;
  builder.DestroyOnce();
  EXPECT_FALSE(game.gm->gameLost);
  EXPECT_EQ(builder.upCount, 0);
}

TEST(BuildManagerTest, TheBuildRoutineLiftsOnceThenAddsAPieceEveryWaitTime) {
  BuilderWorld game;
  game.Frames(1);
  building::BuildManager& builder = *game.builder;
  builder.waitTime = 0.1f;
  const float startTop = game.ModelTop();
  builder.StartRoutine("Build");
  EXPECT_TRUE(builder.firstLiftDone);
  EXPECT_TRUE(builder.effectParent);
  EXPECT_EQ(builder.upCount, 1);
  EXPECT_NEAR(game.ModelTop(), startTop + builder.initialBottomOffest + builder.unitHeight, kTolerance);
  game.RunFor(0.35f);  // steps at 0.1, 0.2 and 0.3 s
  EXPECT_EQ(builder.upCount, 4);
  builder.StopRoutine("Build");
  game.RunFor(0.3f);
  EXPECT_EQ(builder.upCount, 4);
  EXPECT_NEAR(game.ModelTop(), startTop + builder.initialBottomOffest + 4 * builder.unitHeight, 1e-3f);
}

TEST(BuildManagerTest, TheBuildRoutineStartedAfterTheLevelIsOverAddsNothing) {
  BuilderWorld game;
  game.Frames(1);
  game.gm->GameWon();
  game.builder->StartRoutine("Build");
  game.RunFor(0.2f);
  EXPECT_EQ(game.builder->upCount, 0);
  EXPECT_FALSE(game.builder->firstLiftDone);
}

TEST(BuildManagerTest, TheDestroyRoutineRemovesUntilTheModelIsEmptyAndNeverFromAnEmptyOne) {
  BuilderWorld game;
  game.Frames(1);
  building::BuildManager& builder = *game.builder;
  // Lava with an empty model: the routine ends at its first step.
  builder.StartRoutine("Destroy");
  EXPECT_FALSE(builder.IsRoutineRunning("Destroy"));
  EXPECT_FALSE(game.gm->gameOver);

  for (int i = 0; i < 3; ++i) builder.BuildOnce();
  builder.StartRoutine("Destroy");
  EXPECT_EQ(builder.upCount, 2);
  game.RunFor(0.2f);
  EXPECT_EQ(builder.upCount, 0);
  EXPECT_FALSE(builder.IsRoutineRunning("Destroy"));
  EXPECT_EQ(game.gm->lastRemark, "WRONG SIDE");
  EXPECT_EQ(builder.piecesLost, 3);
}

TEST(BuildManagerTest, EffectsFlashACopyRunAMarkerUpThePoleAndFloatTheScore) {
  BuilderWorld game({.showEffects = true});
  building::BuildManager& builder = *game.builder;
  engine::GameObject* canvas = game.canvas;
  game.Frames(1);
  const float startTop = game.ModelTop();

  builder.BuildOnce();
  // The first piece with effects also does the first lift.
  EXPECT_NEAR(game.ModelTop(), startTop + builder.unitHeight + builder.initialBottomOffest, kTolerance);
  ASSERT_TRUE(builder.effectParent);
  ASSERT_EQ(builder.effectParent->transform().childCount(), 1u);
  engine::GameObject& flash = builder.effectParent->transform().GetChild(0)->gameObject();
  auto* flashRenderer = flash.GetComponent<engine::MeshRenderer>();
  EXPECT_FALSE(flashRenderer->shadowCasting);
  EXPECT_FALSE(flashRenderer->receiveShadows);
  const auto flashMaterial = flashRenderer->material();
  EXPECT_EQ(flashMaterial->shaderName(), "portion");
  EXPECT_NEAR(flashMaterial->GetVector("origin").y, 4.0f + builder.unitHeight, kTolerance);
  EXPECT_NEAR(flashMaterial->GetFloat("halfDist"), builder.unitHeight * 0.5f, kTolerance);
  EXPECT_NEAR(flash.transform().localScale().x, 1.15f, kTolerance);
  // The model itself keeps its clip material.
  EXPECT_EQ(builder.target->GetComponent<engine::MeshRenderer>()->material()->shaderName(), "clip");

  engine::GameObject* goingUp = nullptr;
  for (engine::Transform* child : game.holder->transform().children())
    if (child->gameObject().name() == "GoUp(Clone)") goingUp = &child->gameObject();
  ASSERT_NE(goingUp, nullptr);
  EXPECT_NEAR(goingUp->transform().position().y, 0.0f, kTolerance);
  EXPECT_NEAR(goingUp->transform().localScale().x, 0.2f * 1.2f, kTolerance);
  EXPECT_NEAR(goingUp->transform().localScale().y, 0.3f, kTolerance);

  ASSERT_EQ(canvas->transform().childCount(), 1u);
  engine::GameObject& floating = canvas->transform().GetChild(0)->gameObject();
  EXPECT_EQ(floating.tag(), "TextObject");
  EXPECT_EQ(floating.GetComponent<engine::Text>()->text, "+1");

  engine::ObjectRef flashRef = &flash, markerRef = goingUp, textRef = &floating;
  game.RunFor(0.25f);
  EXPECT_FALSE(markerRef);  // 0.2 s up the pole
  EXPECT_TRUE(flashRef);
  game.RunFor(0.2f);
  EXPECT_FALSE(flashRef);  // 0.3 s back to its scale
  EXPECT_TRUE(textRef);
  game.RunFor(0.3f);
  EXPECT_FALSE(textRef);  // 0.6 s of rise
}

TEST(BuildManagerTest, ALossRunsTheMarkerDownFromThePoleTop) {
  BuilderWorld game({.showEffects = true});
  game.Frames(1);
  game.builder->BuildOnce();
  game.RunFor(0.3f);
  game.builder->DestroyOnce();
  engine::GameObject* goingDown = nullptr;
  for (engine::Transform* child : game.holder->transform().children())
    if (child->gameObject().name() == "GoUp(Clone)") goingDown = &child->gameObject();
  ASSERT_NE(goingDown, nullptr);
  EXPECT_NEAR(goingDown->transform().position().y, 2.0f + 2.0f, kTolerance);
  game.RunFor(0.25f);
}

TEST(BuildManagerTest, ARestartDuringPlayStopsTheRoutinesAndStartsAFreshModel) {
  BuilderWorld game({.showEffects = true});
  game.Frames(1);
  building::BuildManager& builder = *game.builder;
  builder.StartRoutine("Build");
  game.RunFor(0.2f);
  ASSERT_GT(builder.upCount, 1);
  const engine::ObjectRef oldModel = builder.target;
  const engine::ObjectRef oldEffects = builder.effectParent;
  game.gm->Retry();
  EXPECT_FALSE(builder.IsRoutineRunning("Build"));
  EXPECT_EQ(builder.upCount, 0);
  EXPECT_FLOAT_EQ(game.bar->fillAmount, 0.0f);
  EXPECT_NE(builder.target.get(), oldModel.get());
  EXPECT_FALSE(builder.firstLiftDone);
  game.Frames(1);
  EXPECT_FALSE(oldModel);
  EXPECT_FALSE(oldEffects);
  // The markers and texts whose tweens the level start cancelled are gone too.
  for (engine::Transform* child : game.holder->transform().children())
    EXPECT_NE(child->gameObject().name(), "GoUp(Clone)");
  EXPECT_EQ(game.canvas->transform().childCount(), 0u);
  EXPECT_NEAR(game.ModelTop(), 3.9f, kTolerance);
}

TEST(BuildManagerTest, EffectsWithoutTheirTemplatesAreSwitchedOffAndSaySo) {
  engine::RecordingLog log;
  BuilderWorld game({.showEffects = true});
  game.builder->goUpTemplate.Reset();
  game.builder->portionShader = {};
  game.Frames(1);
  EXPECT_TRUE(log.Contains("the scene sets no portionShader goUpTemplate; effects are off"));
  EXPECT_FALSE(game.builder->showEffects);
  game.builder->BuildOnce();
  EXPECT_EQ(game.builder->upCount, 1);
  EXPECT_FALSE(game.builder->effectParent);
}

// What the scene lacks stops the first level start with the problem (the run ends on it), rather
// than a log line and a level that never begins.
TEST(BuildManagerTest, ACountBelowOneIsRefusedAtLevelStart) {
  BuilderWorld game({.count = 0});
  try {
    game.Frames(1);
    ADD_FAILURE() << "the level started";
  } catch (const engine::ContentError& error) {
    EXPECT_NE(std::string(error.what()).find("count is 0; the model needs at least 1 piece"), std::string::npos) << error.what();
  }
}

TEST(BuildManagerTest, ThePoleMustBeInTheScene) {
  BuilderWorld game;
  game.pole->SetTag("Untagged");
  try {
    game.Frames(1);
    ADD_FAILURE() << "the level started";
  } catch (const engine::ContentError& error) {
    EXPECT_NE(std::string(error.what()).find("no active object tagged \"Pole\""), std::string::npos) << error.what();
  }
}

}  // namespace

TEST(BuildManagerTest, ChangesRiseAsOneCountPerSignAndALossFlashesAndShakesTheFigure) {
  BuilderWorld game({.showEffects = true});
  game.Frames(1);
  building::BuildManager& builder = *game.builder;
  builder.lossFeedback = builder.gameObject().AddComponent<presentation::LossFeedback>();
  auto textsShown = [&] {
    std::vector<std::string> shown;
    for (engine::Transform* child : game.canvas->transform().children())
      shown.push_back(child->gameObject().GetComponent<engine::Text>()->text);
    return shown;
  };

  // Pieces in quick succession make one "+3", not three texts on top of each other.
  for (int i = 0; i < 3; ++i) {
    builder.BuildOnce();
    game.RunFor(0.05f);
  }
  EXPECT_EQ(textsShown(), (std::vector<std::string>{"+3"}));

  // Losses count apart from gains, in red.
  const glm::vec3 figureAt = builder.target->transform().localPosition();
  builder.DestroyOnce();
  builder.DestroyOnce();
  EXPECT_EQ(textsShown(), (std::vector<std::string>{"+3", "-2"}));
  const engine::Text* loss = game.canvas->transform().GetChild(1)->gameObject().GetComponent<engine::Text>();
  EXPECT_GT(loss->color.r, 0.9f);
  EXPECT_LT(loss->color.g, 0.5f);
  const auto material = builder.target->GetComponent<engine::MeshRenderer>()->material();
  EXPECT_LT(material->color().g, 0.5f) << "the figure flashes red";
  game.RunFor(0.05f);
  EXPECT_GT(std::abs(builder.target->transform().localPosition().x - figureAt.x), 1e-3f) << "and shakes";

  // Both die out: the figure back in its colour and place, the texts gone.
  game.RunFor(0.8f);
  EXPECT_NEAR(material->color().g, 1.0f, 1e-4f);
  EXPECT_NEAR(builder.target->transform().localPosition().x, figureAt.x, 1e-4f);
  EXPECT_TRUE(textsShown().empty());
  // A loss later is a new "-1".
  builder.DestroyOnce();
  EXPECT_EQ(textsShown(), (std::vector<std::string>{"-1"}));
}
