/*
 * Checks what ray and sphere casts report: which collider comes first under a layer mask and
 * trigger option, where it was hit, and which arguments are refused. The casts are static calls
 * that take no scene, so each test builds its colliders in a live scene first and lets the cast
 * find them there. The casts run without a single simulation step. A last test covers the table of
 * layer names, which is also static and so outlives the test that changes it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "physics_scene.h"

namespace physicstest {
namespace {

using engine::LayerMask;
using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;

// Along +z: a trigger (layer 0) at 2, a solid on "Multiplier" at 5, a solid on layer 0 at 8,
// and one on "Ignore Raycast" at 1.
struct Lane : PhysicsScene {
  Lane() {
    // Only 0.2 deep, it spans z 0.9 to 1.1, ahead of everything else in the lane, so any mask that
    // lets its layer through must report it first.
    Box("Hidden", glm::vec3(0, 0, 1), glm::vec3(1, 1, 0.2f))->SetLayer(engine::kIgnoreRaycastLayer);
    Box("Zone", glm::vec3(0, 0, 2), glm::vec3(1), Body::None, true);
    Box("Unit", glm::vec3(0, 0, 5), glm::vec3(1))->SetLayer(LayerMask::NameToLayer("Multiplier"));
    Box("Wall", glm::vec3(0, 0, 8), glm::vec3(1));
  }
  // Casts from z = -1, before the first box, and turns a miss into "none", so a hit and a miss can
  // both be compared as plain names.
  std::string First(float distance, int mask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    if (!Physics::Raycast(glm::vec3(0, 0, -1), glm::vec3(0, 0, 1), hit, distance, mask, triggers)) return "none";
    return hit.collider->gameObject().name();
  }
  // The length is fixed at 20, which carries the sphere to z = 19, well past the wall.
  std::string FirstSphere(int mask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    if (!Physics::SphereCast(glm::vec3(0, 0, -1), 0.3f, glm::vec3(0, 0, 1), hit, 20.0f, mask, triggers)) return "none";
    return hit.collider->gameObject().name();
  }
};

TEST(Queries, RayAndSphereCastsRespectMasksAndTheTriggerOption) {
  Lane lane;
  const int everything = Physics::kDefaultRaycastLayers;
  const int multiplier = LayerMask::GetMask({"Multiplier"});
  const int notMultiplier = everything & ~multiplier;
  const auto collide = QueryTriggerInteraction::Collide;
  const auto ignore = QueryTriggerInteraction::Ignore;
  struct Case {
    float distance;
    int mask;
    QueryTriggerInteraction triggers;
    const char* expected;
  };
  // The ray of length 4 ends at z = 3: with triggers ignored, the next face is the unit's at 4.5,
  // so nothing is hit. Only kAllLayers reaches the hidden box, as the default mask leaves its
  // layer out, and a mask of 0 matches no layer even with triggers on.
  const Case cases[] = {
      {100, everything, collide, "Zone"},       {100, everything, ignore, "Unit"},
      {100, multiplier, collide, "Unit"},       {100, notMultiplier, ignore, "Wall"},
      {100, Physics::kAllLayers, ignore, "Hidden"}, {4, everything, ignore, "none"},
      {Physics::kInfinity, notMultiplier, ignore, "Wall"}, {100, 0, collide, "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lane.First(c.distance, c.mask, c.triggers), c.expected) << "ray, mask " << c.mask << " distance " << c.distance;
    // FirstSphere takes no distance, so the short and infinite rows are for the ray alone.
    if (c.distance == 100) {
      EXPECT_EQ(lane.FirstSphere(c.mask, c.triggers), c.expected) << "sphere, mask " << c.mask;
    }
  }
}

TEST(Queries, HitsTellWhereAndHowFar) {
  Lane lane;
  RaycastHit hit;
  // The direction has length 2, yet the distance must come back in world units: from z = -1 to the
  // face at 4.5 is 5.5, not 2.75.
  ASSERT_TRUE(Physics::Raycast(glm::vec3(0.2f, 0.1f, -1), glm::vec3(0, 0, 2), hit, 100, LayerMask::GetMask({"Multiplier"})));
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 0.2f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  ASSERT_TRUE(Physics::SphereCast(glm::vec3(0, 0, -1), 0.5f, glm::vec3(0, 0, 1), hit, 100, LayerMask::GetMask({"Multiplier"})));
  // The distance is how far the centre travels: 5.5 to the face less the radius of 0.5.
  EXPECT_NEAR(hit.distance, 5.0f, 0.01f) << "the sphere's front meets the face";
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

TEST(Queries, CastsStartingInsideAColliderDoNotReportIt) {
  PhysicsScene scene;
  // Reaches from -1 to 1 on each axis, so both the ray's origin and the whole starting sphere lie
  // inside it.
  scene.Box("Around", glm::vec3(0), glm::vec3(2));
  scene.Box("Ahead", glm::vec3(0, 0, 5), glm::vec3(1));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Ahead");
  ASSERT_TRUE(Physics::SphereCast(glm::vec3(0), 0.5f, glm::vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Ahead");
}

TEST(Queries, SeeMovedAndNewCollidersAtOnceAndRejectBadArguments) {
  PhysicsScene scene;
  engine::GameObject* box = scene.Box("Box", glm::vec3(0, 0, 5), glm::vec3(1));
  EXPECT_TRUE(Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1)));
  // No step runs between this move and the next cast, so the query itself has to pick up the
  // changed transform.
  box->transform().SetPosition(glm::vec3(10, 0, 5));
  EXPECT_FALSE(Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1))) << "moved away without a step";
  scene.Box("Another", glm::vec3(0, 0, 3), glm::vec3(1));
  EXPECT_TRUE(Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1)));

  RaycastHit hit;
  // A zero direction, a NaN origin, a negative length and a zero radius each throw instead of
  // counting as a miss. Layers run from 0 to 31, so 32 is out of range.
  EXPECT_THROW(Physics::Raycast(glm::vec3(0), glm::vec3(0), hit), std::invalid_argument);
  EXPECT_THROW(Physics::Raycast(glm::vec3(NAN), glm::vec3(0, 1, 0), hit), std::invalid_argument);
  EXPECT_THROW(Physics::Raycast(glm::vec3(0), glm::vec3(0, 1, 0), hit, -1.0f), std::invalid_argument);
  EXPECT_THROW(Physics::SphereCast(glm::vec3(0), 0.0f, glm::vec3(0, 1, 0), hit), std::invalid_argument);
  EXPECT_THROW(Physics::IgnoreLayerCollision(32, 0), std::out_of_range);
}

TEST(Layers, HaveNamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Multiplier"), 9);
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  // An unknown name gives -1 here, while GetMask throws on it, since -1 cannot be turned into a
  // mask bit.
  EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
  EXPECT_EQ(LayerMask::GetMask({"Default", "Multiplier"}), (1 << 0) | (1 << 9));
  EXPECT_THROW(LayerMask::GetMask({"NoSuchLayer"}), std::invalid_argument);
  LayerMask::SetLayerName(20, "Props");
  EXPECT_EQ(LayerMask::NameToLayer("Props"), 20);
  // A name belongs to one layer at a time: "Props" is already on 20, so giving it to 21 is
  // refused.
  EXPECT_THROW(LayerMask::SetLayerName(21, "Props"), std::invalid_argument);
  EXPECT_THROW(LayerMask::SetLayerName(32, "Beyond"), std::out_of_range);
  // Takes the added name away again, so that it does not leak into tests that run later in the
  // same process.
  LayerMask::ResetLayerNames();
  EXPECT_EQ(LayerMask::NameToLayer("Props"), -1);
}

}  // namespace
}  // namespace physicstest
