/*
 * Steps small scenes and checks how bodies move: falling and resting, impulses and forces,
 * kinematic release, teleports, layer filtering and repeatability. Each test sets bodies up, runs
 * a fixed number of steps of 0.02 seconds and then reads transforms or velocities, so expected
 * values follow from the step count, 50 steps being one second. Tests that measure pure motion
 * switch gravity off first. The two repeatability tests compare positions exactly, without a
 * tolerance.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "physics_scene.h"

namespace physicstest {
namespace {

using engine::Rigidbody;

TEST(Rigidbody, DynamicBoxFallsOntoStaticGroundAndRests) {
  PhysicsScene scene;
  scene.Ground();
  engine::GameObject* box = scene.Box("Crate", glm::vec3(0, 3, 0), glm::vec3(1), Body::Dynamic);
  // Long enough not just to land but to settle: the checks below also want the body asleep. Its
  // centre then lies half the box's height, 0.5, above the ground.
  scene.Steps(250);  // five seconds
  const glm::vec3 position = box->transform().position();
  EXPECT_NEAR(position.y, 0.5f, 0.02f) << "resting on the ground's top face";
  EXPECT_NEAR(position.x, 0.0f, 1e-3f);
  EXPECT_NEAR(position.z, 0.0f, 1e-3f);
  EXPECT_LT(glm::length(box->GetComponent<Rigidbody>()->velocity()), 0.05f);
  EXPECT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
}

// A world whose collision pools were made ahead (PreparePhysics) plays out exactly as one that
// made its own: a pile of boxes tumbling onto the ground ends in the same places, bit for bit.
TEST(Rigidbody, AWorldPreparedAheadPlaysOutAsOneMadeOnTheSpot) {
  auto pile = [](bool prepared) {
    // Has to run before the scene is constructed, as the pools are meant to be ready when the
    // world is made.
    if (prepared) engine::PreparePhysics();
    PhysicsScene scene;
    scene.Ground();
    std::vector<engine::GameObject*> boxes;
    // Boxes of size 1 start 1.1 apart in height, so none touch at first, and each is shifted
    // sideways from the one below, so the pile topples and makes many changing contacts.
    for (int i = 0; i < 6; ++i)
      boxes.push_back(scene.Box("Crate" + std::to_string(i), glm::vec3(0.3f * i, 1.0f + 1.1f * i, 0.2f * i), glm::vec3(1), Body::Dynamic));
    scene.Steps(120);
    std::vector<glm::vec3> positions;
    for (engine::GameObject* box : boxes) positions.push_back(box->transform().position());
    return positions;
  };
  const std::vector<glm::vec3> madeOnTheSpot = pile(false);
  const std::vector<glm::vec3> preparedAhead = pile(true);
  ASSERT_EQ(preparedAhead.size(), madeOnTheSpot.size());
  // Exact equality is intended: a tolerance would hide a difference in the order in which contacts
  // are solved.
  for (std::size_t i = 0; i < preparedAhead.size(); ++i) EXPECT_EQ(preparedAhead[i], madeOnTheSpot[i]) << "box " << i;
}

TEST(Rigidbody, ImpulseMovesALightBodyFartherThanAHeavyOne) {
  PhysicsScene scene;
  scene.physics().SetGravity(glm::vec3(0.0f));
  engine::GameObject* light = scene.Box("Light", glm::vec3(0, 0, 0), glm::vec3(0.5f), Body::Dynamic);
  // Set 5 units away along z, so the two never meet while they travel along x.
  engine::GameObject* heavy = scene.Box("Heavy", glm::vec3(0, 0, 5), glm::vec3(0.5f), Body::Dynamic);
  heavy->GetComponent<Rigidbody>()->mass = 4.0f;
  for (engine::GameObject* object : {light, heavy})
    object->GetComponent<Rigidbody>()->AddForce(glm::vec3(2, 0, 0), engine::ForceMode::Impulse);
  scene.Steps(50);
  // The light body keeps its default mass of 1, giving 2 / 1 = 2, and the heavy one gets 2 / 4 =
  // 0.5. Over 50 steps, one second, the distances travelled equal those speeds.
  EXPECT_NEAR(light->GetComponent<Rigidbody>()->velocity().x, 2.0f, 1e-3f) << "velocity change = impulse / mass";
  EXPECT_NEAR(heavy->GetComponent<Rigidbody>()->velocity().x, 0.5f, 1e-3f);
  EXPECT_NEAR(light->transform().position().x, 2.0f, 0.01f);
  EXPECT_NEAR(heavy->transform().position().x, 0.5f, 0.01f);
}

TEST(Rigidbody, ForceActsOverOneStepOnly) {
  PhysicsScene scene;
  scene.physics().SetGravity(glm::vec3(0.0f));
  auto* body = scene.Box("Ball", glm::vec3(0), glm::vec3(1), Body::Dynamic)->GetComponent<Rigidbody>();
  body->mass = 10.0f;
  body->AddForce(glm::vec3(5 * 10, 0, 0));  // the ball-sorting push: force x mass, for one step
  scene.Steps(5);
  // 50 / 10 is an acceleration of 5, and one step of 0.02 adds 0.1. Were the force kept for all
  // five steps, the speed would be 0.5.
  EXPECT_NEAR(body->velocity().x, 5.0f * 0.02f, 1e-4f);
}

TEST(Rigidbody, KinematicBodyFollowsItsTransformUntilReleasedThenFlies) {
  PhysicsScene scene;
  scene.Ground();
  engine::GameObject* item = scene.Box("Item", glm::vec3(0, 2, 0), glm::vec3(0.5f), Body::Kinematic);
  auto* body = item->GetComponent<Rigidbody>();
  body->AddForce(glm::vec3(0, 10, 0), engine::ForceMode::Impulse);  // dropped: kinematic
  scene.Steps(20);
  // Compared exactly, since a kinematic body's transform must not be written back with even a
  // rounding change.
  EXPECT_EQ(item->transform().position(), glm::vec3(0, 2, 0)) << "no gravity, no impulse";
  item->transform().SetPosition(glm::vec3(1, 2, 0));
  scene.Steps(1);
  EXPECT_EQ(item->transform().position(), glm::vec3(1, 2, 0));

  // As a cut piece is released: made dynamic and knocked sideways in the same callback.
  body->isKinematic = false;
  // Must follow the switch to dynamic: as shown above, an impulse given to a kinematic body is
  // dropped, not saved for later.
  body->AddForce(glm::vec3(3, 0, 0), engine::ForceMode::Impulse);
  scene.Steps(1);
  EXPECT_GT(item->transform().position().x, 1.0f);
  EXPECT_LT(item->transform().position().y, 2.0f) << "falls once dynamic";
}

TEST(Rigidbody, SettingTheTransformTeleportsADynamicBodyAndKeepsItsVelocity) {
  PhysicsScene scene;
  scene.physics().SetGravity(glm::vec3(0.0f));
  engine::GameObject* box = scene.Box("Box", glm::vec3(0), glm::vec3(1), Body::Dynamic);
  auto* body = box->GetComponent<Rigidbody>();
  body->SetVelocity(glm::vec3(0, 0, 1));
  scene.Steps(1);
  // The first step moved the box to about z = 0.02, and this puts z back to 0. The 50 steps after
  // it at speed 1 therefore end at z = 1, which also shows that the velocity outlived the jump.
  box->transform().SetPosition(glm::vec3(10, 0, 0));
  scene.Steps(50);
  EXPECT_NEAR(box->transform().position().x, 10.0f, 1e-4f);
  EXPECT_NEAR(box->transform().position().z, 1.0f, 1e-3f) << "50 steps at 1 unit per second from the new place";
}

TEST(Rigidbody, LayersThatIgnoreEachOtherPassThrough) {
  PhysicsScene scene;
  scene.Ground();
  engine::GameObject* piece = scene.Box("Piece", glm::vec3(0, 2, 0), glm::vec3(0.5f), Body::Dynamic);
  piece->SetLayer(engine::kLoosePiecesLayer);
  engine::Physics::IgnoreLayerCollision(engine::kLoosePiecesLayer, engine::kDefaultLayer);
  // Asked with the layers in the opposite order from the call that set them, as the rule holds for
  // the pair both ways.
  EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(engine::kDefaultLayer, engine::kLoosePiecesLayer));
  scene.Steps(50);
  // One second of free fall from y = 2 ends well below -1, so the piece went through the ground
  // and did not merely sink into it.
  EXPECT_LT(piece->transform().position().y, -1.0f);

  // Back on a colliding layer it is stopped again (pairs are filtered anew on a layer change).
  engine::Physics::IgnoreLayerCollision(engine::kLoosePiecesLayer, engine::kDefaultLayer, false);
  // A teleport keeps the velocity, so the piece comes back still falling fast and the ground has
  // to stop it. It rests at half its height, 0.25.
  piece->transform().SetPosition(glm::vec3(0, 2, 0));
  scene.Steps(100);
  EXPECT_NEAR(piece->transform().position().y, 0.25f, 0.02f);
}

TEST(Rigidbody, TwoRunsOfTheSameSceneGiveIdenticalPositions) {
  // Builds, runs and drops a whole scene on each call, so anything carried over from the first run
  // would show up in the second.
  auto run = [] {
    PhysicsScene scene;
    scene.Ground();
    std::vector<engine::GameObject*> pieces;
    for (int i = 0; i < 24; ++i) {
      engine::GameObject* piece =
          scene.Box("Piece", glm::vec3((i % 5) * 0.3f, 1.0f + i * 0.6f, (i % 3) * 0.25f), glm::vec3(0.5f, 0.3f, 0.4f), Body::Dynamic);
      // Position, rotation and push all derive from the index, with nothing random. Piece 7, for
      // example, starts at (0.6, 5.2, 0.25), is turned by 119 and 217 degrees and, being odd, is
      // pushed towards +x.
      piece->transform().SetEulerAngles(glm::vec3(i * 17.0f, i * 31.0f, 0));
      piece->GetComponent<Rigidbody>()->AddForce(glm::vec3(i % 2 ? 3.0f : -3.0f, 0, 1), engine::ForceMode::Impulse);
      pieces.push_back(piece);
    }
    scene.Steps(150);
    // Positions are copied out as values while the scene still exists, because it ends when the
    // lambda returns.
    std::vector<glm::vec3> positions;
    for (engine::GameObject* piece : pieces) positions.push_back(piece->transform().position());
    return positions;
  };
  const std::vector<glm::vec3> first = run();
  const std::vector<glm::vec3> second = run();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "piece " << i;
}

}  // namespace
}  // namespace physicstest
