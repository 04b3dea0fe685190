// The physics paths the game's cutting and ball sorting take, end to end.

#include <gtest/gtest.h>

#include <functional>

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


// A lumpy tube of 96 vertices: its hull is costly enough to be built beside others.
std::shared_ptr<engine::Mesh> LumpyTube(int seed) {
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;
  constexpr int kAround = 48;
  for (int i = 0; i < kAround; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / kAround;
    const float radius = 0.3f + 0.05f * static_cast<float>((i * 7 + seed * 3) % 5);
    vertices.emplace_back(radius * std::cos(angle), -0.4f, radius * std::sin(angle));
    vertices.emplace_back(radius * 0.8f * std::cos(angle), 0.4f, radius * 0.8f * std::sin(angle));
    const int a = 2 * i, b = 2 * i + 1, c = 2 * ((i + 1) % kAround), d = c + 1;
    triangles.insert(triangles.end(), {a, b, c, b, d, c});
  }
  auto mesh = std::make_shared<engine::Mesh>("Tube");
  mesh->SetVertices(vertices);
  mesh->SetTriangles(triangles, 0);
  return mesh;
}

// Pieces whose hulls are built in the same step (several at once, side by side) must get the
// very shapes they get when each is built alone: same bounds, same fall, bit for bit.
TEST(Pieces, HullsBuiltTogetherAreTheHullsBuiltAlone) {
  constexpr int kPieces = 5;
  auto place = [](PhysicsScene& scene, MeshTable& meshes, int i) {
    engine::GameObject* piece = scene.world.CreateObject("Piece" + std::to_string(i));
    piece->transform().SetPosition(glm::vec3(10.0f * static_cast<float>(i), 5.0f, 0.0f));
    piece->transform().SetRotation(glm::angleAxis(0.3f * static_cast<float>(i + 1), glm::normalize(glm::vec3(1, 2, 3))));
    meshes.Set(*piece, LumpyTube(i));
    piece->AddComponent<engine::MeshCollider>()->convex = true;
    piece->AddComponent<Rigidbody>()->AddForce(glm::vec3(0, 0, 1), engine::ForceMode::Impulse);
    return piece;
  };
  PhysicsScene together;
  MeshTable togetherMeshes;
  std::vector<engine::GameObject*> pieces;
  for (int i = 0; i < kPieces; ++i) pieces.push_back(place(together, togetherMeshes, i));
  together.Steps(30);
  struct Outcome {
    engine::Bounds bounds;
    glm::vec3 position;
    glm::quat rotation;
  };
  auto outcome = [](engine::GameObject& piece) {
    return Outcome{piece.GetComponent<engine::MeshCollider>()->bounds(), piece.transform().position(), piece.transform().rotation()};
  };
  std::vector<Outcome> built;  // read before another world exists: queries go to the newest one
  for (engine::GameObject* piece : pieces) built.push_back(outcome(*piece));
  for (int i = 0; i < kPieces; ++i) {
    PhysicsScene alone;
    MeshTable aloneMeshes;
    engine::GameObject* piece = place(alone, aloneMeshes, i);
    alone.Steps(30);
    const Outcome expected = outcome(*piece);
    EXPECT_GT(expected.bounds.size().x, 0.5f) << i;
    EXPECT_EQ(built[i].bounds.min(), expected.bounds.min()) << i;
    EXPECT_EQ(built[i].bounds.max(), expected.bounds.max()) << i;
    EXPECT_EQ(built[i].position, expected.position) << i;
    EXPECT_EQ(built[i].rotation, expected.rotation) << i;
  }
}

// On a ball's entering, makes pieces as a cut does, in the contact report: each gets a convex mesh
// collider and a dynamic body, so their hulls begin building there, before the Sync that needs
// them. Later in the frame (its Update) two pieces change (a new mesh, a new scale): the hulls
// begun from what they were must not be used.
struct MakesPiecesOnContact : engine::Component {
  std::function<void(int)> place;
  std::function<void()> change;
  int made = 0;
  void OnTriggerEnter(engine::Collider&) override {
    if (made) return;
    for (int i = 0; i < 5; ++i) place(i);
    made = 1;
  }
  void Update() override {
    if (made != 1) return;
    change();
    made = 2;
  }
};

TEST(Pieces, HullsBegunInAContactReportAreTheHullsBuiltAlone) {
  constexpr int kPieces = 5;
  constexpr int kNewMesh = 2, kNewScale = 4;
  const glm::vec3 newScale(1.5f, 1.0f, 0.5f);
  auto place = [&](PhysicsScene& scene, MeshTable& meshes, int i, bool final) {
    engine::GameObject* piece = scene.world.CreateObject("Piece" + std::to_string(i));
    piece->transform().SetPosition(glm::vec3(10.0f * static_cast<float>(i), 5.0f, 0.0f));
    piece->transform().SetRotation(glm::angleAxis(0.3f * static_cast<float>(i + 1), glm::normalize(glm::vec3(1, 2, 3))));
    meshes.Set(*piece, LumpyTube(final && i == kNewMesh ? 7 : i));
    if (final && i == kNewScale) piece->transform().SetLocalScale(newScale);
    piece->AddComponent<engine::MeshCollider>()->convex = true;
    piece->AddComponent<Rigidbody>()->AddForce(glm::vec3(0, 0, 1), engine::ForceMode::Impulse);
    return piece;
  };
  struct Outcome {
    engine::Bounds bounds;
    glm::vec3 position;
    glm::quat rotation;
  };
  auto outcome = [](engine::GameObject& piece) {
    return Outcome{piece.GetComponent<engine::MeshCollider>()->bounds(), piece.transform().position(), piece.transform().rotation()};
  };

  PhysicsScene reported;
  MeshTable reportedMeshes;
  engine::GameObject* zone = reported.Box("Zone", glm::vec3(-50, 0, 0), glm::vec3(2), Body::None, true);
  auto* maker = zone->AddComponent<MakesPiecesOnContact>();
  std::vector<engine::GameObject*> pieces;
  maker->place = [&](int i) { pieces.push_back(place(reported, reportedMeshes, i, false)); };
  maker->change = [&] {
    reportedMeshes.Set(*pieces[kNewMesh], LumpyTube(7));
    pieces[kNewScale]->transform().SetLocalScale(newScale);
  };
  reported.Sphere("Ball", glm::vec3(-50, 2, 0), 0.3f, Body::Dynamic);
  for (int frame = 0; frame < 120 && !maker->made; ++frame) reported.Steps(1);
  ASSERT_EQ(maker->made, 2) << "the ball reached the zone";
  ASSERT_EQ(pieces.size(), static_cast<std::size_t>(kPieces));
  reported.Steps(30);
  std::vector<Outcome> built;  // read before another world exists: queries go to the newest one
  for (engine::GameObject* piece : pieces) built.push_back(outcome(*piece));

  for (int i = 0; i < kPieces; ++i) {
    PhysicsScene alone;
    MeshTable aloneMeshes;
    engine::GameObject* piece = place(alone, aloneMeshes, i, true);
    alone.Steps(30);
    const Outcome expected = outcome(*piece);
    EXPECT_GT(expected.bounds.size().x, 0.5f) << i;
    EXPECT_EQ(built[i].bounds.min(), expected.bounds.min()) << i;
    EXPECT_EQ(built[i].bounds.max(), expected.bounds.max()) << i;
    EXPECT_EQ(built[i].position, expected.position) << i;
    EXPECT_EQ(built[i].rotation, expected.rotation) << i;
  }
}

}  // namespace
}  // namespace physicstest
