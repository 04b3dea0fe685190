// Track props: the animation decoration, the shadow switch and the obstacle-rod row.
#include <gtest/gtest.h>

#include <vector>

#include "authoring/animation_script.h"
#include "authoring/authoring_error.h"
#include "authoring/disable_shadows.h"
#include "authoring/rod_over_obstacle_script.h"
#include "authoring_fixture.h"
#include "items/trigger_data.h"

namespace {

using authoringtest::AuthoringTest;
// Runs three kinds of track prop against a small world: a component that animates its object frame
// by frame, one that switches shadows off as the world starts, and one that lays out obstacle
// groups when called. The first two act only through world frames, so their tests set fields,
// advance frames and then read the result. The rod layout needs no frames, because Set does its
// work directly. The frame length is fixed here so that timers and speeds give exact expected
// values.
constexpr float kFrame = 1.0f / 60.0f;

class AnimationScriptTest : public AuthoringTest {
 protected:
  // The quarter turn makes a drift along the prop's own forward show up in world x, which tells it
  // apart from a drift along world z.
  authoring::AnimationScript* Prop() {
    engine::GameObject* prop = Object("Prop", nullptr, glm::vec3(0.0f, 1.0f, 0.0f));
    prop->transform().SetLocalEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));  // own forward is world +x
    return prop->AddComponent<authoring::AnimationScript>();
  }
};

TEST_F(AnimationScriptTest, NothingMovesWithoutTheMasterSwitch) {
  authoring::AnimationScript* prop = Prop();
  // The three effects are switched on with nonzero speeds, and only isAnimated is left at its
  // default. A change in position or scale could therefore come only from ignoring that switch.
  prop->isRotating = prop->isFloating = prop->isScaling = true;
  prop->rotationAngle = glm::vec3(0.0f, 90.0f, 0.0f);
  prop->rotationSpeed = 1.0f;
  prop->floatSpeed = 0.1f;
  prop->endScale = glm::vec3(3.0f);
  prop->scaleSpeed = 5.0f;
  world->Frames(10);
  EXPECT_EQ(prop->transform().position(), glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(prop->transform().localScale(), glm::vec3(1.0f));
  // The timer has to stand still too, or a prop switched on later would start partway through a
  // phase.
  EXPECT_EQ(prop->floatTimer, 0.0f);
}

TEST_F(AnimationScriptTest, DriftReversesOnEverySecondPhaseChange) {
  authoring::AnimationScript* prop = Prop();
  prop->isAnimated = prop->isFloating = true;
  prop->floatSpeed = 0.25f;
  prop->floatRate = 0.0f;  // every frame ends a phase
  std::vector<float> steps;
  float last = prop->transform().position().x;
  for (int frame = 0; frame < 7; ++frame) {
    world->Frame(kFrame);
    steps.push_back(prop->transform().position().x - last);
    last = prop->transform().position().x;
  }
  // Along the prop's own forward (world +x here), a fixed step per frame: + - - + + - -.
  const float expected[] = {0.25f, -0.25f, -0.25f, 0.25f, 0.25f, -0.25f, -0.25f};
  // The direction flips after frames 1, 3 and 5 and holds after frames 2, 4 and 6. The first run
  // is thus one frame long and the later ones two.
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], expected[i], 1e-5f) << "frame " << i;
  EXPECT_NEAR(prop->transform().position().z, 0.0f, 1e-5f);
}

TEST_F(AnimationScriptTest, ScalePulseJumpsToItsTargetWhenFastEnoughAndTurnsAtTheRate) {
  authoring::AnimationScript* prop = Prop();
  prop->isAnimated = prop->isScaling = true;
  prop->startScale = glm::vec3(0.5f);
  prop->endScale = glm::vec3(2.0f, 3.0f, 4.0f);
  prop->scaleSpeed = 120.0f;  // speed x frame time = 2: clamped to the whole way
  // One and a half frames keeps the turn away from an exact float comparison: after one frame the
  // timer is below the rate, after two it is clearly above.
  prop->scaleRate = 1.5f * kFrame;
  world->Frame(kFrame);
  EXPECT_EQ(prop->transform().localScale(), glm::vec3(2.0f, 3.0f, 4.0f));
  EXPECT_TRUE(prop->scalingUp);
  world->Frame(kFrame);  // the phase has lasted 2 frames > 1.5: it turns
  EXPECT_FALSE(prop->scalingUp);
  EXPECT_EQ(prop->scaleTimer, 0.0f);
  // With scalingUp now false the target is startScale, and the same clamped speed reaches it in a
  // single frame.
  world->Frame(kFrame);
  EXPECT_EQ(prop->transform().localScale(), glm::vec3(0.5f));
}

TEST_F(AnimationScriptTest, RotationIsDegreesPerSecondTimesSpeed) {
  authoring::AnimationScript* prop = Prop();
  prop->isAnimated = prop->isRotating = true;
  prop->rotationAngle = glm::vec3(0.0f, 30.0f, 0.0f);
  prop->rotationSpeed = 2.0f;
  world->Frames(30, kFrame);  // half a second: 30 degrees
  // 30 degrees per second at speed 2 for 0.5 s adds 30 degrees to the 90 the prop was created
  // with.
  EXPECT_NEAR(prop->transform().eulerAngles().y, 120.0f, 1e-2f);
}

TEST_F(AuthoringTest, DisableShadowsSwitchesTheActiveRenderersBeforeTheFirstFrame) {
  auto* shown = Object("Shown")->AddComponent<engine::MeshRenderer>();
  engine::GameObject* hidden = Object("Hidden");
  auto* hiddenRenderer = hidden->AddComponent<engine::MeshRenderer>();
  hidden->SetActive(false);
  auto* switcher = Object("Shadows")->AddComponent<authoring::DisableShadows>();
  world->Frame(kFrame);
  EXPECT_FALSE(shown->shadowCasting);
  EXPECT_FALSE(shown->receiveShadows);
  // The renderer on the inactive object keeps its shadows and is absent from mrs, so showing that
  // object later brings its shadows along.
  EXPECT_TRUE(hiddenRenderer->shadowCasting);
  ASSERT_EQ(switcher->mrs.size(), 1u);
  EXPECT_EQ(switcher->mrs[0].get(), shown);

  // The switch happens once, at the start: a renderer added after the first frame keeps both
  // shadow settings through further frames.
  auto* later = Object("Later")->AddComponent<engine::MeshRenderer>();
  world->Frames(2, kFrame);
  EXPECT_TRUE(later->shadowCasting);
  EXPECT_TRUE(later->receiveShadows);
}

class RodOverObstacleTest : public AuthoringTest {
 protected:
  authoring::RodOverObstacleScript* Rods(int groups) {
    engine::GameObject* row = Object("Rods", nullptr, glm::vec3(1.0f, 0.0f, 40.0f));
    for (int i = 0; i < groups; ++i) {
      // The groups start at scattered offsets, so the positions checked later can come only from
      // Set and not from this setup.
      engine::GameObject* group = Object("Group " + std::to_string(i), row, glm::vec3(5.0f * i, 2.0f, -3.0f));
      Object("Obstacle", group);
      engine::GameObject* rod = Object("Rod", group);
      rod->AddComponent<items::TriggerData>()->force = 3.0f;
      // The tip carries a second TriggerData below the rod's own. Set must end with exactly one
      // for the whole rod, so this one has to go and the old force of 3 must not survive.
      Object("Tip", rod)->AddComponent<items::TriggerData>();
    }
    return row->AddComponent<authoring::RodOverObstacleScript>();
  }
};

TEST_F(RodOverObstacleTest, SizesRaisesAndSpacesEveryGroupWithOneFreshPushSetting) {
  authoring::RodOverObstacleScript* rods = Rods(3);
  rods->obstacleWidth = 2.0f;
  rods->obstacleHeight = 0.5f;
  rods->obstacleDepth = 0.75f;
  rods->rodHeight = 1.25f;
  rods->gap = 4.0f;
  rods->force = 12.0f;
  rods->Set();
  rods->Set();  // a second run replaces, never adds
  for (std::size_t i = 0; i < 3; ++i) {
    engine::GameObject& group = Child(rods->gameObject(), i);
    // Groups line up on the row's own position, one gap apart along z: group 2 ends at z = 40 + 2
    // * 4 = 48, and its starting offset (10, 2, -3) is gone.
    EXPECT_NEAR(glm::distance(group.transform().position(), glm::vec3(1.0f, 0.0f, 40.0f + 4.0f * i)), 0.0f, 1e-5f);
    EXPECT_EQ(Child(group, 0).transform().localScale(), glm::vec3(2.0f, 0.5f, 0.75f));
    engine::GameObject& rod = Child(group, 1);
    EXPECT_EQ(rod.transform().localPosition(), glm::vec3(0.0f, 1.25f, 0.0f));
    std::vector<items::TriggerData*> data;
    rod.GetComponentsInChildren(data, true);
    ASSERT_EQ(data.size(), 1u) << "group " << i;
    EXPECT_EQ(&data[0]->gameObject(), &rod);
    EXPECT_FLOAT_EQ(data[0]->force, 12.0f);
    // The flag has to be off along with the new force, since the rod is meant to carry the setting
    // given here.
    EXPECT_FALSE(data[0]->useCharacterValue);
  }
}

TEST_F(RodOverObstacleTest, AGroupWithoutItsRodIsNamed) {
  authoring::RodOverObstacleScript* rods = Rods(1);
  // The first group is complete, and this second child has neither obstacle nor rod. The error
  // must therefore point at the child by its path from the root, not merely at the row.
  Object("Lonely", &rods->gameObject());
  try {
    rods->Set();
    FAIL() << "a group without obstacle and rod was accepted";
  } catch (const authoring::AuthoringError& error) {
    EXPECT_EQ(error.objectPath(), "Rods/Lonely");
  }
}

}  // namespace
