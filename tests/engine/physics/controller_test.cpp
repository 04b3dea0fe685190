/*
 * Tests the character controller by moving it the way a game does. Runner.Frame turns a horizontal
 * speed and accumulated gravity into one Move, then steps the world, so that triggers see the new
 * place. The tests repeat it for a number of frames and check where the feet ended up and what the
 * ContactLog collected. At 0.02 seconds a frame, a speed of 2 covers 0.04, and most expected
 * distances are multiples of that. The last test calls Move directly to check when it refuses.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "physics_scene.h"

namespace physicstest {
namespace {

using engine::CharacterController;

// Drives a controller as the runner does: a horizontal step plus accumulated gravity each frame.
struct Runner {
  // Must carry a ContactLog, because Frame reads its hits; PhysicsScene::Controller adds one.
  CharacterController* controller;
  // Carries the fall from frame to frame; horizontal speed is passed to Frame each time and not
  // kept.
  glm::vec3 velocity{0.0f};
  int hitsLastMove = 0;
  void Frame(PhysicsScene& scene, const glm::vec3& horizontal, float seconds = 0.02f) {
    // Uses the grounded state left by the previous Move. Without the reset, gravity would keep
    // piling up while standing. With it, each grounded frame starts from 0 and pushes down by 27 *
    // 0.02 * 0.02 = 0.0108, enough to touch the ground again.
    if (controller->isGrounded() && velocity.y < 0) velocity.y = 0;
    velocity.y += -27.0f * seconds;
    auto* log = controller->gameObject().GetComponent<ContactLog>();
    // The log keeps growing, so the hits of this move are the difference in size before and after
    // it.
    const std::size_t before = log->hits.size();
    // Takes a distance, not a speed, hence both parts times the frame's seconds. The hit reports
    // arrive before it returns.
    controller->Move(horizontal * seconds + velocity * seconds);
    hitsLastMove = static_cast<int>(log->hits.size() - before);
    scene.Steps(1);
  }
};

TEST(CharacterController, StandsOnTheGroundAndReportsItEveryMovingFrame) {
  PhysicsScene scene;
  Journal journal;
  scene.Ground();
  // Starts half a unit up, so the first frames fall and the rest walk.
  Runner runner{scene.Controller(glm::vec3(0, 0.5f, 0), &journal)};
  for (int frame = 0; frame < 30; ++frame) runner.Frame(scene, glm::vec3(0, 0, 2));
  EXPECT_TRUE(runner.controller->isGrounded());
  const glm::vec3 feet = runner.controller->transform().position();
  // The controller may rest up to its skin width above the surface.
  EXPECT_NEAR(feet.y, 0.0f, runner.controller->skinWidth + 0.005f);
  EXPECT_NEAR(feet.z, 30 * 0.04f, 1e-3f) << "the ground does not slow it";
  for (int frame = 0; frame < 5; ++frame) {
    runner.Frame(scene, glm::vec3(0, 0, 2));
    EXPECT_EQ(runner.hitsLastMove, 1) << "the ground, once per move, frame " << frame;
  }
  // Flat ground is the only thing in reach, so the last hit must be the ground.
  const auto& hit = runner.controller->gameObject().GetComponent<ContactLog>()->hits.back();
  EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
  EXPECT_GT(hit.normal.y, 0.99f);
  EXPECT_EQ(hit.controller, runner.controller);
}

TEST(CharacterController, FrontalHitOnAWallAheadHasANormalFacingBack) {
  PhysicsScene scene;
  scene.Ground();
  scene.Box("Wall", glm::vec3(0, 1, 3), glm::vec3(6, 2, 0.5f));
  Runner runner{scene.Controller(glm::vec3(0, 0.01f, 0))};
  // Unblocked, 100 frames at 0.06 would reach z = 6, well past the wall.
  for (int frame = 0; frame < 100; ++frame) runner.Frame(scene, glm::vec3(0, 0, 3));
  // Where the capsule's front would touch: the wall's near face is at 3 - 0.25 = 2.75, less the
  // radius.
  const float front = 3.0f - 0.25f - runner.controller->radius;
  EXPECT_LE(runner.controller->transform().position().z, front) << "never into the wall";
  // It halts one skin width before contact.
  EXPECT_NEAR(runner.controller->transform().position().z, front - runner.controller->skinWidth, 0.01f);
  EXPECT_TRUE(runner.controller->collisionFlags() & engine::kCollidedSides);
  // Without this flag the loop would pass even if the wall had never been reported.
  bool sawWall = false;
  for (const auto& hit : runner.controller->gameObject().GetComponent<ContactLog>()->hits)
    if (hit.collider->gameObject().name() == "Wall") {
      sawWall = true;
      EXPECT_LT(hit.normal.z, -0.5f);
    }
  EXPECT_TRUE(sawWall);
}

TEST(CharacterController, SlidesAlongAWallAndReportsASideHitWithASidewaysNormal) {
  PhysicsScene scene;
  scene.Ground();
  // Near face at x = 1.25, and z from -5 to 25, so the rail lies beside the whole run of 4 units.
  scene.Box("Rail", glm::vec3(1.5f, 1, 10), glm::vec3(0.5f, 2, 30));  // along the track, to the right
  Runner runner{scene.Controller(glm::vec3(0, 0.01f, 0))};
  for (int frame = 0; frame < 100; ++frame) runner.Frame(scene, glm::vec3(2, 0, 2));  // steering into it
  const glm::vec3 feet = runner.controller->transform().position();
  // The near face less a radius of 0.5: x may reach at most 0.75, although the steering alone
  // would carry it to 4.
  EXPECT_LE(feet.x, 1.5f - 0.25f - 0.5f) << "held by the rail";
  EXPECT_NEAR(feet.z, 100 * 0.04f, 0.05f) << "keeps all its forward motion while sliding";
  const auto& hits = runner.controller->gameObject().GetComponent<ContactLog>()->hits;
  bool sawRail = false;
  for (const auto& hit : hits)
    if (hit.collider->gameObject().name() == "Rail") {
      sawRail = true;
      EXPECT_LT(hit.normal.x, -0.9f);
      EXPECT_GE(hit.normal.z, -0.5f) << "a side contact, not a frontal one";
    }
  EXPECT_TRUE(sawRail);
}

TEST(CharacterController, SlidesAlongASlantedWallInsteadOfStopping) {
  PhysicsScene scene;
  scene.Ground();
  engine::GameObject* wall = scene.Box("Wall", glm::vec3(0, 1, 3), glm::vec3(8, 2, 0.5f));
  // Turned by 45 degrees, the near face looks towards -x and -z. A slide keeps only the part of a
  // step that runs along the face, so 0.04 forward becomes about 0.02 forward and 0.02 towards -x.
  wall->transform().SetEulerAngles(glm::vec3(0, 45, 0));
  Runner runner{scene.Controller(glm::vec3(0, 0.01f, 0))};
  for (int frame = 0; frame < 100; ++frame) runner.Frame(scene, glm::vec3(0, 0, 2));
  const glm::vec3 feet = runner.controller->transform().position();
  EXPECT_LT(feet.x, -1.0f) << "deflected along the wall";
  // Still on the near side of the wall: its front face is the plane x + z = 3 * sqrt(2) / sqrt(2) - ...
  const glm::vec3 wallNormal = wall->transform().rotation() * glm::vec3(0, 0, -1);
  // Distance from the wall's centre line, measured along its normal: half the thickness plus the
  // radius, 0.75, with 0.01 of slack. Height is left out.
  EXPECT_GT(glm::dot(glm::vec3(feet.x, 0, feet.z) - glm::vec3(0, 0, 3), wallNormal), 0.25f + 0.5f - 0.01f);
}

TEST(CharacterController, StepsOntoALowLedgeButNotOntoAHighOne) {
  PhysicsScene scene;
  scene.Ground();
  // Its top is at 0.2 and the block's at 0.6; both begin at z = 2. The controllers keep their
  // default step offset, which must lie between the two heights.
  scene.Box("Ledge", glm::vec3(-2, 0.1f, 4), glm::vec3(2, 0.2f, 4));
  scene.Box("Block", glm::vec3(2, 0.3f, 4), glm::vec3(2, 0.6f, 4));
  Runner low{scene.Controller(glm::vec3(-2, 0.01f, 0))};
  Runner high{scene.Controller(glm::vec3(2, 0.01f, 0))};
  // Each Frame steps the world, so it advances twice per round, but each runner still makes 75
  // moves of 0.04, enough for z = 3.
  for (int frame = 0; frame < 75; ++frame) {
    low.Frame(scene, glm::vec3(0, 0, 2));
    high.Frame(scene, glm::vec3(0, 0, 2));
  }
  EXPECT_NEAR(low.controller->transform().position().y, 0.2f, 0.03f);
  // Beyond the ledge's edge at z = 2, so the height of 0.2 comes from standing on top of it.
  EXPECT_GT(low.controller->transform().position().z, 2.5f);
  EXPECT_LT(high.controller->transform().position().y, 0.05f);
  // Stopped at the block's face, 2, less the radius of 0.5.
  EXPECT_LT(high.controller->transform().position().z, 2.0f - 0.5f + 0.01f);
}

TEST(CharacterController, PassesThroughTriggersThatReportItsEntryAndExit) {
  PhysicsScene scene;
  Journal runnerJournal, itemJournal;
  scene.Ground();
  // A collectable: kinematic body with a trigger collider.
  engine::GameObject* item = scene.Box("Item", glm::vec3(0, 0.6f, 2), glm::vec3(1, 1, 0.3f), Body::Kinematic, true);  // clear of the ground
  item->AddComponent<ContactLog>(&itemJournal);
  Runner runner{scene.Controller(glm::vec3(0, 0.01f, 0), &runnerJournal)};
  for (int frame = 0; frame < 100; ++frame) runner.Frame(scene, glm::vec3(0, 0, 2));
  EXPECT_GT(runner.controller->transform().position().z, 3.5f) << "a trigger never blocks";
  // Removes the lines whose number depends on timing. Anything unexpected, such as a "Hit Item",
  // stays in the journal and fails the comparison.
  std::erase(runnerJournal, "Hit Ground");
  std::erase(runnerJournal, "Stay Item");
  EXPECT_EQ(runnerJournal, (Journal{"Enter Item", "Exit Item"}));
  std::erase(itemJournal, "Stay Runner");
  EXPECT_EQ(itemJournal, (Journal{"Enter Runner", "Exit Runner"}));
}

TEST(CharacterController, TeleportsWhenItsPositionIsSetAndIgnoresItsOwnHierarchy) {
  PhysicsScene scene;
  scene.Ground();
  Runner runner{scene.Controller(glm::vec3(0, 0.01f, 0))};
  // A solid leg under the runner (the second leg hangs there) must not hold it.
  engine::GameObject* leg = scene.world.CreateObject("Leg", &runner.controller->transform());
  // Spans z from 0.35 to 0.85 ahead of the runner, so it overlaps the capsule and sticks out in
  // the direction of travel, where it would block if it counted.
  leg->transform().SetLocalPosition(glm::vec3(0, 0.5f, 0.6f));
  leg->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.5f, 1, 0.5f);
  for (int frame = 0; frame < 25; ++frame) runner.Frame(scene, glm::vec3(0, 0, 2));
  // 25 frames of 0.04: nothing was lost to the leg.
  EXPECT_NEAR(runner.controller->transform().position().z, 1.0f, 1e-3f);

  runner.controller->transform().SetPosition(glm::vec3(5, 0.01f, -5));
  // One frame later the runner is a single step beyond the new place, so the move started there
  // and not at the old position.
  runner.Frame(scene, glm::vec3(0, 0, 2));
  EXPECT_NEAR(runner.controller->transform().position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(runner.controller->transform().position().z, -5.0f + 0.04f, 1e-3f);
  engine::RaycastHit hit;
  // Comes from behind the runner, so it meets the capsule, whose back is near z = -5.46, before
  // the leg in front.
  ASSERT_TRUE(engine::Physics::Raycast(glm::vec3(5, 1, -8), glm::vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider, runner.controller) << "its capsule went along";
}

// Moves its controller again from the hit handler: refused.
struct MovesAgain : engine::Component {
  bool refused = false;
  void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override {
    try {
      // Called while the outer Move is still delivering its hits. The exception is caught here, so
      // that the outer call can finish.
      hit.controller->Move(glm::vec3(0, 0, 1));
    } catch (const std::logic_error&) {
      refused = true;
    }
  }
};

TEST(CharacterController, RefusesToMoveFromItsOwnHitHandlerAndWhenDisabled) {
  PhysicsScene scene;
  scene.Ground();
  CharacterController* controller = scene.Controller(glm::vec3(0, 0.01f, 0));
  auto* again = controller->gameObject().AddComponent<MovesAgain>();
  // Goes down 0.1 from a height of 0.01, so it is sure to touch the ground and call the handler.
  controller->Move(glm::vec3(0, -0.1f, 0));
  EXPECT_TRUE(again->refused);
  controller->SetEnabled(false);
  EXPECT_THROW(controller->Move(glm::vec3(0, 0, 1)), std::logic_error);
  // Enabled again first, so that the next refusal can only be about the NaN.
  controller->SetEnabled(true);
  EXPECT_THROW(controller->Move(glm::vec3(NAN, 0, 0)), std::invalid_argument);
}

}  // namespace
}  // namespace physicstest
