// The physics paths the game's cutting and ball sorting take, end to end.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "physics_scene.h"

namespace physicstest {
namespace {

using engine::Rigidbody;

// On touching the runner, releases its item as a cut does: the old collider is removed (at the
// end of the frame), a convex mesh collider replaces it, the body turns dynamic and is knocked
// sideways in the same callback.
struct ReleasesOnContact : engine::Component {
  int releases = 0;
  void OnTriggerEnter(engine::Collider& other) override {
    if (other.gameObject().name() != "Runner" || releases++) return;
    engine::Destroy(GetComponent<engine::BoxCollider>());
    auto* hull = gameObject().AddComponent<engine::MeshCollider>();
    hull->convex = true;
    hull->isTrigger = false;
    auto* body = GetComponent<Rigidbody>();
    body->isKinematic = false;
    body->AddForce(glm::vec3(7, 0, 0), engine::ForceMode::Impulse);
    gameObject().SetLayer(engine::kLoosePiecesLayer);
  }
};

TEST(Pieces, ACutItemIsReleasedWithANewHullAndFliesSideways) {
  PhysicsScene scene;
  MeshTable meshes;
  scene.Ground();
  engine::GameObject* item = scene.world.CreateObject("Item");
  item->transform().SetPosition(glm::vec3(0, 0.5f, 1.5f));
  meshes.Set(*item, BoxMesh(glm::vec3(-0.4f), glm::vec3(0.4f)));
  item->AddComponent<engine::BoxCollider>()->isTrigger = true;
  item->AddComponent<Rigidbody>()->isKinematic = true;
  auto* release = item->AddComponent<ReleasesOnContact>();
  // The runner (layer 3 here) does not meet loose pieces.
  engine::CharacterController* runner = scene.Controller(glm::vec3(0, 0.01f, 0));
  runner->gameObject().SetLayer(3);
  engine::Physics::IgnoreLayerCollision(engine::kLoosePiecesLayer, 3);

  for (int frame = 0; frame < 40 && !release->releases; ++frame) {
    runner->Move(glm::vec3(0, -0.01f, 0.05f));
    scene.Steps(1);
  }
  ASSERT_EQ(release->releases, 1);
  std::vector<engine::Collider*> colliders;
  item->GetComponents(colliders);
  EXPECT_EQ(colliders.size(), 1u) << "the box went at the end of the frame";
  scene.Steps(100);
  const glm::vec3 position = item->transform().position();
  EXPECT_GT(position.x, 1.0f) << "knocked to +x";
  EXPECT_NEAR(item->GetComponent<engine::MeshCollider>()->bounds().min().y, 0.0f, 0.03f) << "lies on the ground";
}

TEST(Pieces, ABallBodyLeavesItsLineAndIsPushedOnItsOwn) {
  PhysicsScene scene;
  scene.Ground();
  engine::GameObject* moving = scene.world.CreateObject("MovingBalls");
  engine::GameObject* fallen = scene.world.CreateObject("FallenBalls");
  engine::GameObject* ball = scene.world.CreateObject("Ball", &moving->transform());
  ball->transform().SetPosition(glm::vec3(0, 0.26f, 0));
  ball->AddComponent<Rigidbody>()->isKinematic = true;
  engine::GameObject* body = scene.world.CreateObject("Body", &ball->transform());
  body->AddComponent<engine::SphereCollider>()->radius = 0.25f;
  scene.Steps(5);

  body->transform().SetParent(&fallen->transform());
  auto* pushed = body->AddComponent<Rigidbody>();
  pushed->mass = 10.0f;
  pushed->AddForce(glm::vec3(5 * -1 * 10.0f, 0, 0));  // force x side x mass, for one step
  engine::Destroy(ball);
  scene.Steps(50);
  EXPECT_LT(body->transform().position().x, -0.05f);
  EXPECT_NEAR(body->transform().position().y, 0.25f, 0.02f) << "rolls on the ground";
}

TEST(Pieces, TriangleMeshCollidersHoldBodiesAndTurnIntoHullsOnDynamicOnes) {
  PhysicsScene scene;
  MeshTable meshes;
  engine::RecordingLog log;
  engine::GameObject* floor = scene.world.CreateObject("Floor");
  meshes.Set(*floor, BoxMesh(glm::vec3(-5, -1, -5), glm::vec3(5, 0, 5)));
  floor->AddComponent<engine::MeshCollider>();  // not convex: its triangles
  engine::GameObject* crate = scene.Box("Crate", glm::vec3(0, 2, 0), glm::vec3(1), Body::Dynamic);
  scene.Steps(100);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
  EXPECT_TRUE(log.lines().empty());

  engine::GameObject* rock = scene.world.CreateObject("Rock");
  rock->transform().SetPosition(glm::vec3(2, 2, 0));
  meshes.Set(*rock, BoxMesh(glm::vec3(-0.3f), glm::vec3(0.3f)));
  rock->AddComponent<engine::MeshCollider>();
  rock->AddComponent<Rigidbody>();
  scene.Steps(100);
  EXPECT_NEAR(rock->transform().position().y, 0.3f, 0.03f);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("'Rock' is not convex"));
}

}  // namespace
}  // namespace physicstest
