/*
 * Exercises how colliders get their shape, follow their object and enter the simulation. Each test
 * builds its own PhysicsScene, adds components in code, then either reads bounds straight away or
 * calls Steps and looks at where things came to rest. Tests that need a mesh also declare a
 * MeshTable, which has to be filled before AddComponent because that is when a collider fits
 * itself. Expected numbers come from the mesh corners, scales and positions given in the same
 * test.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "physics_scene.h"

namespace physicstest {
namespace {

using engine::BoxCollider;
using engine::MeshCollider;

// Uses EXPECT rather than ASSERT, so one wrong axis does not hide the others; axes print as 0, 1
// and 2.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const char* what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " axis " << i;
}

TEST(Colliders, AddedByCodeTheyFitTheMeshCopiesAndLoadedOnesKeepTheirSettings) {
  PhysicsScene scene;
  MeshTable meshes;
  engine::GameObject* unit = scene.world.CreateObject("MulUnit");
  // Low and high corners give size (1, 0.2, 2) and centre (0, 0.1, 0.5). The mesh must be in the
  // table before the colliders are added, or they would have nothing to fit.
  meshes.Set(*unit, BoxMesh(glm::vec3(-0.5f, 0, -0.5f), glm::vec3(0.5f, 0.2f, 1.5f)));
  auto* box = unit->AddComponent<BoxCollider>();
  ExpectNear(box->size, glm::vec3(1, 0.2f, 2), 1e-6f, "box size");
  ExpectNear(box->center, glm::vec3(0, 0.1f, 0.5f), 1e-6f, "box center");
  auto* sphere = unit->AddComponent<engine::SphereCollider>();
  // Half the longest side: 2 / 2 = 1.
  EXPECT_FLOAT_EQ(sphere->radius, 1.0f);
  auto* capsule = unit->AddComponent<engine::CapsuleCollider>();
  // The capsule stands along y, so its height is the mesh's 0.2, while its radius is half the
  // wider of x and z: 2 / 2 = 1.
  EXPECT_FLOAT_EQ(capsule->height, 0.2f);
  EXPECT_FLOAT_EQ(capsule->radius, 1.0f);

  // The multiplier trigger: doubled in height and re-centred after being added.
  box->size.y *= 2;
  box->center = glm::vec3(0, 0, 0.5f);
  engine::GameObject* copy = engine::Instantiate(*unit);
  // Gives the copy a mesh of a different size, 3 on each side, so a collider that fitted itself
  // again would show 3 instead of the copied (1, 0.4, 2).
  meshes.Set(*copy, BoxMesh(glm::vec3(0), glm::vec3(3)));
  ExpectNear(copy->GetComponent<BoxCollider>()->size, glm::vec3(1, 0.4f, 2), 1e-6f, "copied size");

  // Components read from a file come through the plain AddComponent and keep what the file says.
  auto loaded = std::make_unique<BoxCollider>();
  loaded->size = glm::vec3(7);
  // Ownership moves to the object, so the returned pointer is the one to use from here on. The
  // copy has a mesh 3 wide, so a fit on this path would turn the 7 into 3.
  auto* kept = static_cast<BoxCollider*>(copy->AddComponent(std::move(loaded)));
  EXPECT_EQ(kept->size, glm::vec3(7));

  // Has no entry in the table, so the mesh source answers null for it.
  engine::GameObject* bare = scene.world.CreateObject("Bare");
  EXPECT_EQ(bare->AddComponent<BoxCollider>()->size, glm::vec3(1)) << "no mesh: a unit box";
}

TEST(Colliders, FollowTheirObjectsWorldPlacementAndScale) {
  PhysicsScene scene;
  engine::GameObject* parent = scene.world.CreateObject("Holder");
  parent->transform().SetPosition(glm::vec3(10, 0, 0));
  parent->transform().SetLocalScale(glm::vec3(2, 1, 1));
  engine::GameObject* object = scene.world.CreateObject("Half", &parent->transform());
  auto* box = object->AddComponent<BoxCollider>();
  // The parent's scale of 2 on x applies to the offset as well as the size: 10 + 0.5 * 2 = 11, and
  // a unit box becomes 2 wide.
  box->center = glm::vec3(0.5f, 0, 0);
  engine::Bounds bounds = box->bounds();
  ExpectNear(bounds.center, glm::vec3(11, 0, 0), 1e-4f, "scaled centre");
  ExpectNear(bounds.size(), glm::vec3(2, 1, 1), 1e-4f, "scaled size");

  parent->transform().SetLocalScale(glm::vec3(0, 1, 1));  // a fake cut at the edge: zero length
  // No step runs between the change of scale and this read, so bounds must come from the current
  // transform and not from the last simulated state.
  bounds = box->bounds();
  EXPECT_NEAR(bounds.size().x, 0.0f, 1e-4f);
  // Back to scale 1, so the next expectation depends on rotation alone: a quarter turn about y
  // takes the offset (0.5, 0, 0) to (0, 0, -0.5).
  parent->transform().SetLocalScale(glm::vec3(1));
  object->transform().SetLocalEulerAngles(glm::vec3(0, 90, 0));
  ExpectNear(box->bounds().center, glm::vec3(10, 0, -0.5f), 1e-4f, "rotated centre");

  box->SetEnabled(false);
  EXPECT_EQ(box->bounds().size(), glm::vec3(0)) << "a disabled collider is nowhere";
}

TEST(Colliders, ConvexMeshColliderFollowsTheCurrentMeshAndCarriesADynamicPiece) {
  PhysicsScene scene;
  MeshTable meshes;
  scene.Ground();
  engine::GameObject* piece = scene.world.CreateObject("Piece");
  piece->transform().SetPosition(glm::vec3(0, 2, 0));
  auto mesh = BoxMesh(glm::vec3(0.2f, 0, -0.3f), glm::vec3(1.0f, 0.4f, 0.3f));  // off the pivot, as a cut half is
  meshes.Set(*piece, mesh);
  auto* collider = piece->AddComponent<MeshCollider>();
  // Set before the first step, as the piece is about to become a dynamic body.
  collider->convex = true;
  piece->AddComponent<engine::Rigidbody>();
  // The mesh corners moved up by the object's height of 2; the tolerance leaves room for a hull
  // that is not exact to the corner.
  ExpectNear(collider->bounds().min(), glm::vec3(0.2f, 2, -0.3f), 0.02f, "hull low corner");
  ExpectNear(collider->bounds().max(), glm::vec3(1.0f, 2.4f, 0.3f), 0.02f, "hull high corner");
  scene.Steps(150);
  EXPECT_NEAR(collider->bounds().min().y, 0.0f, 0.03f) << "rests on the ground on its own shape";
  // The pivot at x = 0 lies outside the hull, which spans 0.2 to 1.0. If the body balanced about
  // the pivot it would tip on landing and x would drift.
  EXPECT_NEAR(piece->transform().position().x, 0.0f, 0.02f) << "lands flat, without tipping over its pivot";

  // Slicing rewrites the mesh: the hull follows.
  std::vector<glm::vec3> smaller = mesh->vertices();
  for (glm::vec3& v : smaller) v.x = std::min(v.x, 0.5f);
  // Edits the same mesh object that the table shares, so there is no second Set; the collider has
  // to notice the change itself. Clamping x to 0.5 leaves a width of 0.5 - 0.2 = 0.3.
  mesh->SetVertices(smaller);
  mesh->RecalculateBounds();
  EXPECT_NEAR(collider->bounds().size().x, 0.3f, 0.03f);
}

TEST(Colliders, WithoutAUsableMeshAreLeftOutWithOneLineNamingTheObject) {
  PhysicsScene scene;
  // Must be in place before the first step, since the lines counted below are written while
  // stepping.
  engine::RecordingLog log;
  engine::GameObject* object = scene.world.CreateObject("Empty piece");
  object->AddComponent<MeshCollider>()->convex = true;
  // Several steps but one expected line: the complaint must not repeat every step.
  scene.Steps(3);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("'Empty piece'"));
  EXPECT_TRUE(log.Contains("no mesh"));
  EXPECT_FALSE(engine::Physics::Raycast(glm::vec3(0, 5, 0), glm::vec3(0, -1, 0)));

  engine::GameObject* heavy = scene.Box("Crate", glm::vec3(0), glm::vec3(1), Body::Dynamic);
  heavy->GetComponent<engine::Rigidbody>()->mass = -2.0f;
  scene.Steps(3);
  EXPECT_TRUE(log.Contains("mass must be a positive number"));
  // One line for each faulty object over six steps; the empty piece has not complained again.
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST(Colliders, CopiesTakeSettingsAndSimulateOnTheirOwn) {
  PhysicsScene scene;
  // Scene files name the types and their fields.
  const engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  // The scene's constructor registers the physics types, so these lookups need the scene to exist
  // first.
  for (const char* field : {"isTrigger", "size", "center"}) EXPECT_TRUE(registry.Find("BoxCollider")->FindField(field)) << field;
  for (const char* field : {"isTrigger", "convex", "sharedMesh"}) EXPECT_TRUE(registry.Find("MeshCollider")->FindField(field)) << field;
  for (const char* field : {"mass", "isKinematic", "useGravity"}) EXPECT_TRUE(registry.Find("Rigidbody")->FindField(field)) << field;
  for (const char* field : {"height", "radius", "center", "stepOffset"})
    EXPECT_TRUE(registry.Find("CharacterController")->FindField(field)) << field;

  scene.Ground();
  engine::GameObject* prefab = scene.world.CreateTemplate("Ball");
  auto* sphere = prefab->AddComponent<engine::SphereCollider>();
  sphere->radius = 0.25f;
  auto* body = prefab->AddComponent<engine::Rigidbody>();
  body->mass = 10.0f;
  scene.Steps(5);
  // The one collider is the ground's; the template's sphere is not counted even after stepping.
  EXPECT_EQ(scene.physics().colliderCount(), 1u) << "templates are not simulated";

  engine::GameObject* first = engine::Instantiate(*prefab, glm::vec3(0, 2, 0), glm::quat(1, 0, 0, 0));
  engine::GameObject* second = engine::Instantiate(*prefab, glm::vec3(3, 4, 0), glm::quat(1, 0, 0, 0));
  EXPECT_FLOAT_EQ(second->GetComponent<engine::Rigidbody>()->mass, 10.0f);
  // Changes one copy only. The other must still fall and rest at its radius, 0.25, while this one
  // keeps its exact position.
  second->GetComponent<engine::Rigidbody>()->isKinematic = true;
  scene.Steps(100);
  EXPECT_NEAR(first->transform().position().y, 0.25f, 0.02f);
  EXPECT_EQ(second->transform().position(), glm::vec3(3, 4, 0));
  // The ground and the two copies.
  EXPECT_EQ(scene.physics().colliderCount(), 3u);
}

}  // namespace
}  // namespace physicstest
