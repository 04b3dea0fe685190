// The builder's test scene (content/scenes/build_test.json) with the game's own prefabs, levels
// and figures, headless: the figure rises on the pole piece by piece, the HUD follows, the tuning
// slots are the builder's, and the score keeper keeps working after a scene reload.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "building/build_manager.h"
#include "building/score_manager.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input_provider.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "flow/game_manager.h"
#include "play/level_setter.h"
#include "tuning/tweak.h"
#include "tests/flow/flow_fixture.h"

namespace {

// Loads the scene into a fresh headless world for each test, drives the builder directly through
// BuildOnce and DestroyOnce, and reads the results from the objects the scene wired to it. The
// recording audio backend and the scripted input provider go in before scene 0 loads, and one
// frame runs so that the level has started before a test body looks at it. Find searches the world
// anew at each call, which lets the reload test reach the new scene's objects. The temporary save
// store is declared ahead of the world, so it is destroyed after it.
class BuildSceneTest : public ::testing::Test {
 protected:
  BuildSceneTest() {
    flowtest::RegisterAllTypes();
    world.SetFixedFrameTime(1.0f / 60.0f);
    world.GetSystem<engine::AudioSystem>().UseBackend(std::make_unique<engine::RecordingAudioBackend>());
    world.GetSystem<engine::InputSystem>().SetProvider(std::make_unique<engine::ScriptedInputProvider>());
    scenes().SetBuildList({"scenes/build_test.json"});
    scenes().LoadSceneNow(0);
    world.Frame();
  }
  engine::SceneManager& scenes() { return world.GetSystem<engine::SceneManager>(); }
  template <typename T>
  T& Find() {
    T* found = world.FindObjectOfType<T>();
    // Throwing ends the test with a message where a null reference would crash it; gtest reports
    // an exception that leaves a test body as a failure.
    if (!found) throw std::runtime_error("the test scene has no such component");
    return *found;
  }
  building::BuildManager& builder() { return Find<building::BuildManager>(); }
  // World bounds cover the whole mesh, including what the clip shader hides, so this gives the top
  // of a sunk figure as well.
  float ModelTop() { return builder().target->GetComponentInChildren<engine::MeshRenderer>()->bounds().max().y; }

  flowtest::TemporarySaveData saveData;
  engine::World world;
};

TEST_F(BuildSceneTest, TheFigureRisesOnThePoleOneSliceAPieceUntilItIsWhole) {
  building::BuildManager& build = builder();
  ASSERT_TRUE(build.target);
  EXPECT_EQ(build.FigureName(), "Robot");
  EXPECT_EQ(build.pole->name(), "Pole");
  EXPECT_NEAR(build.poleTop.y, 1.6f, 1e-4f);
  // The top starts 0.1 under the pole top at 1.6, so the whole figure is below the clip height
  // before the first piece.
  EXPECT_NEAR(ModelTop(), 1.5f, 1e-4f);
  EXPECT_GT(build.totalHeight, 1.8f);
  EXPECT_EQ(build.target->GetComponent<engine::MeshRenderer>()->material()->shaderName(), "clip");
  // A piece lifts the figure by an equal share of its height, so count pieces lift it by exactly
  // totalHeight.
  const float unit = build.totalHeight / static_cast<float>(build.count);
  EXPECT_NEAR(build.unitHeight, unit, 1e-6f);

  auto& bar = *build.greenImage;
  const float start = ModelTop();
  build.BuildOnce();  // the first piece with effects on also lifts the sunk figure back
  // The sink offset is paid back once, by the first piece. After the last one the top is at 1.5 +
  // 0.1 + totalHeight, which puts the feet at 1.6, the value checked below.
  EXPECT_NEAR(ModelTop(), start + build.initialBottomOffest + unit, 1e-4f);
  for (int piece = 2; piece <= build.count; ++piece) {
    build.BuildOnce();
    // Needs an even count in the scene: with 5 pieces, 5 / 2 is 2 and the bar would stand at 0.4.
    if (piece == build.count / 2) { EXPECT_NEAR(bar.fillAmount, 0.5f, 1e-5f); }
  }
  EXPECT_TRUE(build.buildCompleted);
  EXPECT_FLOAT_EQ(bar.fillAmount, 1.0f);
  // Whole: the figure's feet are at the pole top.
  EXPECT_NEAR(build.target->GetComponentInChildren<engine::MeshRenderer>()->bounds().min().y, 1.6f, 1e-3f);
  auto& score = *building::ScoreManager::Instance;
  EXPECT_EQ(score.score, build.count);
  EXPECT_EQ(score.scoreText->text, std::to_string(build.count));
  world.Frames(60);  // the effects run out and free their copies
  EXPECT_EQ(build.effectParent->transform().childCount(), 0u);

  // One more goes to the second leg under the pole.
  build.BuildOnce();
  ASSERT_TRUE(build.secondLeg);
  EXPECT_NEAR(build.pole->transform().parent()->position().y, 0.5f, 1e-4f);
  // A model piece scores one point and a leg piece two, hence count + 2 after a single piece on
  // the leg.
  EXPECT_EQ(score.score, build.count + 2);
}

TEST_F(BuildSceneTest, LosingEveryPieceFailsTheLevelAndTheNextStartsEmpty) {
  building::BuildManager& build = builder();
  for (int i = 0; i < 3; ++i) build.BuildOnce();
  // The losses take back exactly the three pieces built, so the model is down to nothing when the
  // level is checked as lost.
  for (int i = 0; i < 3; ++i) build.DestroyOnce();
  auto& gm = Find<flow::GameManager>();
  EXPECT_TRUE(gm.gameLost);
  EXPECT_EQ(gm.lastRemark, "WRONG SIDE");
  // Retry starts the level again within the same scene, so the builder reference taken above stays
  // usable, unlike after Restart.
  gm.Retry();
  EXPECT_EQ(build.upCount, 0);
  EXPECT_FLOAT_EQ(build.greenImage->fillAmount, 0.0f);
  EXPECT_EQ(building::ScoreManager::Instance->scoreText->text, "");
}

TEST_F(BuildSceneTest, TheBuildersTuningSlotsShowAndSetItsTimes) {
  tuning::Tweak& panel = *tuning::Tweak::Instance;
  EXPECT_TRUE(builder().set);
  EXPECT_EQ(panel.ifIdentifierList[2]->text, "WaitTime");
  EXPECT_EQ(panel.ifIdentifierList[3]->text, "LeanTime");
  EXPECT_EQ(panel.ifTextList[2]->text, "0.05");
  EXPECT_EQ(panel.ifTextList[3]->text, "1");
  panel.ifList[2]->text = "0.2";
  panel.ifList[3]->text = "2.5";
  // Called by hand because the test writes the text straight into the fields; one call carries
  // both slots to the builder.
  panel.OnValueChanged();
  EXPECT_FLOAT_EQ(builder().waitTime, 0.2f);
  EXPECT_FLOAT_EQ(builder().leanTime, 2.5f);
}

TEST_F(BuildSceneTest, TheKeptScoreKeeperHearsTheReloadedScenesController) {
  // A handle, not a reference: it tests false once its object is destroyed, so the check after the
  // reload can tell whether the keeper survived.
  const engine::Handle<building::ScoreManager> kept = building::ScoreManager::Instance;
  builder().BuildOnce();
  kept->DisplayScores(2);
  EXPECT_EQ(kept->totalScore, 2);
  Find<flow::GameManager>().Restart();
  world.Frames(2);
  ASSERT_TRUE(kept);
  EXPECT_EQ(building::ScoreManager::Instance.get(), kept.get());
  // The reloaded scene brings a keeper of its own; a count of one shows that the duplicate went
  // and the first stayed.
  EXPECT_EQ(world.FindObjectsOfType<building::ScoreManager>().size(), 1u);
  // The new level start reached the kept keeper: the score and the end texts are reset.
  EXPECT_EQ(kept->score, 0);
  EXPECT_EQ(kept->scoreText->text, "");
  EXPECT_FALSE(kept->multiplierText->gameObject().activeSelf());
  builder().BuildOnce();
  EXPECT_EQ(kept->score, 1);
  // The total of 2 set before the reload is still shown, while the level's score has started again
  // from zero.
  EXPECT_EQ(kept->totalScoreText->text, "2");
  Find<flow::GameManager>().Retry();
  EXPECT_EQ(kept->score, 0);
}

TEST_F(BuildSceneTest, EveryLevelTemplateHoldsItsZonesGateAndCatch) {
  auto& gm = Find<flow::GameManager>();
  auto& setter = Find<play::LevelSetter>();
  for (int level = 1; level <= 3; ++level) {
    gm.currentLevel = level;
    // Starts the chosen level directly, without winning the ones before it.
    gm.OnLevelStarted();
    world.Frame();
    int builds = 0, destroys = 0, gates = 0, catches = 0, zones = 0, lava = 0;
    std::vector<engine::Collider*> colliders;
    setter.level->GetComponentsInChildren(colliders);
    for (engine::Collider* collider : colliders) {
      const engine::GameObject& object = collider->gameObject();
      EXPECT_TRUE(collider->isTrigger) << object.name();
      const std::string& tag = object.tag();
      // Each comparison adds 0 or 1, and a collider has one tag, so it raises at most one of these
      // counters.
      builds += tag == "CollectableBuild";
      destroys += tag == "CollectableDestroy";
      gates += tag == "CompleteCheckTrigger";
      catches += tag == "FallBottom";
      zones += tag == "Collectable";
      lava += tag == "Lava";
      if (tag == "CollectableBuild" || tag == "CollectableDestroy" || tag == "Gem") {
        // ASSERT, not EXPECT, because the next line dereferences the body.
        ASSERT_NE(object.GetComponent<engine::Rigidbody>(), nullptr) << object.name();
        EXPECT_TRUE(object.GetComponent<engine::Rigidbody>()->isKinematic);
        EXPECT_NE(object.GetComponent<engine::MeshRenderer>(), nullptr) << object.name();
        // On the track, within its width.
        EXPECT_LE(std::abs(object.transform().position().x), 2.1f) << object.name();
      }
    }
    EXPECT_GE(builds, 12) << "level " << level;
    EXPECT_GE(destroys, 1) << "level " << level;
    EXPECT_EQ(gates, 1) << "level " << level;
    EXPECT_EQ(catches, 1) << "level " << level;
    EXPECT_GE(zones, 1) << "level " << level;
    EXPECT_GE(lava, 1) << "level " << level;
    // The multiplier zone is laid out from the level's marker, past the gate.
    const engine::Transform* marker = setter.level->transform().Find("MultiplierStart");
    ASSERT_NE(marker, nullptr) << "level " << level;
    for (engine::Collider* collider : colliders)
      if (collider->gameObject().CompareTag("CompleteCheckTrigger")) {
        EXPECT_GT(marker->position().z, collider->transform().position().z + 2.0f) << "level " << level;
      }
    // The level's figure changes only with wins; the level's pieces can complete it.
    EXPECT_GE(builds + zones * 20, builder().count) << "level " << level;
  }
}

TEST_F(BuildSceneTest, TheFiguresStandOnTheirFeetAtAboutTwoUnitsTall) {
  for (const engine::TemplateRef& figure : Find<play::LevelSetter>().characterList) {
    // Reads the mesh of the template itself, so the box is in the figure's own coordinates, before
    // any placing on the pole.
    const auto& mesh = figure->GetComponent<engine::MeshFilter>()->GetSharedMesh();
    ASSERT_TRUE(mesh) << figure->name();
    const engine::Bounds box = mesh->bounds();
    EXPECT_NEAR(box.min().y, 0.0f, 1e-4f) << figure->name();
    EXPECT_GT(box.size().y, 1.8f) << figure->name();
    EXPECT_LT(box.size().y, 2.6f) << figure->name();
    EXPECT_LT(std::abs(box.center.x), 0.05f) << figure->name();
  }
}

}  // namespace
