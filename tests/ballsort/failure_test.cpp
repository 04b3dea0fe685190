// How a ball-sorting level fails: a wrongly pushed ball bursts on its first contact after 0.1 s,
// and a ball of the line that reaches the bottom ends the level; each fails a level once.

#include <gtest/gtest.h>

#include "ballsort/explosion_script.h"
#include "ballsort/sphere_factory.h"
#include "ballsort_fixture.h"
#include "engine/physics/physics.h"

namespace {

using ballsorttest::BallSortScene;
using ballsorttest::Record;
using ballsorttest::Records;

// A loose ball body of the current level with an ExplosionScript, at `position`.
engine::GameObject& WrongBall(BallSortScene& scene, const glm::vec3& position, const engine::Color& color) {
  ballsort::BallSpawner& spawner = scene.spawner();
  engine::GameObject* body = ballsort::CreateSphere(scene.world, "Body", &spawner.fallenBalls->transform(), nullptr, color);
  body->transform().SetLocalScale(glm::vec3(spawner.ballScale));
  body->transform().SetPosition(position);
  body->AddComponent<engine::Rigidbody>()->mass = spawner.ballMass;
  body->AddComponent<ballsort::ExplosionScript>();
  return *body;
}

std::vector<engine::GameObject*> Fragments(BallSortScene& scene) {
  std::vector<engine::GameObject*> found;
  for (engine::Transform* child : scene.spawner().fallenBalls->transform().children())
    if (child->gameObject().name() == "Fragment") found.push_back(&child->gameObject());
  return found;
}

TEST(ExplosionScript, AContactWithinTheFirstTenthOfASecondDoesNotCountTheNextOneDoes) {
  BallSortScene scene(Records({Record(6, true, 1, 1)}));
  scene.StartLevel(1);
  // Resting on the track from its first physics step on.
  engine::GameObject& body = WrongBall(scene, {0.0f, -0.01f, 8.0f}, {1, 0, 0, 1});
  const auto* script = body.GetComponent<ballsort::ExplosionScript>();
  scene.RunFor(0.5f);
  EXPECT_TRUE(script->collide);
  EXPECT_FALSE(script->collided);
  EXPECT_TRUE(Fragments(scene).empty());
  EXPECT_FALSE(scene.gm().gameOver);
  // Dropped into a pool: the landing is its first new contact.
  body.transform().SetPosition({-1.8f, 0.5f, 2.0f});
  scene.RunFor(1.0f);
  EXPECT_TRUE(script->collided);
  EXPECT_TRUE(scene.gm().gameLost);
  EXPECT_EQ(scene.gm().lastRemark, "WRONG SIDE");
  EXPECT_EQ(scene.Plays("explosion"), 1);
}

TEST(ExplosionScript, BurstsIntoTenFallingFragmentsOfItsColourAndLeavesAnInvisibleBody) {
  BallSortScene scene(Records({Record(6, true, 1, 1)}));
  scene.StartLevel(1);
  const engine::Color violet(0.5f, 0.1f, 0.9f, 1.0f);
  engine::GameObject& body = WrongBall(scene, {1.8f, 2.0f, 3.0f}, violet);
  scene.world.Frame();
  body.GetComponent<ballsort::ExplosionScript>()->Explosion();
  const std::vector<engine::GameObject*> fragments = Fragments(scene);
  ASSERT_EQ(fragments.size(), 10u);
  float heightBefore = 0.0f;
  for (engine::GameObject* fragment : fragments) {
    EXPECT_EQ(BallSortScene::ColorOf(*fragment), violet);
    EXPECT_FLOAT_EQ(fragment->transform().lossyScale().x, 0.25f);
    EXPECT_NEAR(fragment->transform().position().x, 1.8f, 0.2f + 1e-4f);
    heightBefore += fragment->transform().position().y;
  }
  EXPECT_FALSE(body.GetComponent<engine::MeshRenderer>()->enabled());
  EXPECT_FALSE(body.GetComponent<engine::Collider>()->enabled());
  scene.RunFor(0.3f);
  float heightAfter = 0.0f;
  for (engine::GameObject* fragment : fragments) heightAfter += fragment->transform().position().y;
  EXPECT_LT(heightAfter, heightBefore - 10 * 0.2f) << "they fall under gravity";
}

TEST(ExplosionScript, ASecondBurstInTheSameLevelDoesNotFailItAgain) {
  BallSortScene scene(Records({Record(6, true, 1, 1)}));
  scene.StartLevel(1);
  scene.TapCorrectly();
  scene.TapWrongly();
  scene.TapWrongly();
  scene.RunFor(2.0f);
  std::size_t bursts = 0;
  for (auto* script : scene.world.FindObjectsOfType<ballsort::ExplosionScript>()) bursts += script->collided;
  EXPECT_EQ(bursts, 2u);
  EXPECT_EQ(scene.Plays("explosion"), 2);
  EXPECT_TRUE(scene.gm().gameLost);
  EXPECT_EQ(scene.FinishedReports(), 1);
}

TEST(BottomTrigger, ABallOfTheLineAtTheBottomFailsTheLevelOncePushedBodiesPass) {
  BallSortScene scene(Records({Record(8, false, 1, 1)}));
  scene.StartLevel(1);
  ballsort::BallSpawner& spawner = scene.spawner();
  scene.TapCorrectly();  // starts the line, pushes the first ball
  // A pushed body rolled to the bottom: nothing happens.
  engine::GameObject* body = nullptr;
  for (engine::Transform* child : spawner.fallenBalls->transform().children())
    if (child->gameObject().name() == "Body") body = &child->gameObject();
  ASSERT_NE(body, nullptr);
  body->GetComponent<engine::Rigidbody>()->isKinematic = true;
  body->transform().SetPosition({0.0f, 0.0f, -1.1f});
  scene.RunFor(0.2f);
  EXPECT_FALSE(scene.gm().gameOver);
  // The line keeps coming: its front ball reaches the bottom.
  scene.RunFor(4.0f);
  EXPECT_TRUE(scene.gm().gameLost);
  EXPECT_EQ(scene.gm().lastRemark, "Fell Down!");
  EXPECT_EQ(scene.FinishedReports(), 1);
  // A second ball of the line arriving later does not fail it again.
  engine::GameObject& next = *spawner.movingBalls[1];
  next.transform().SetPosition({0.0f, 0.0f, -1.1f});
  scene.RunFor(0.2f);
  EXPECT_EQ(scene.FinishedReports(), 1);
}

}  // namespace
