/*
 * Pins down how objects are placed and found: which way Euler angles turn, what reparenting does
 * to world and local values, and what lookups by path, tag and type return. Each test builds its
 * own World and reads the results back from it, so no state passes between tests. Vectors are
 * compared with a tolerance, since rotations leave small rounding errors.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/world.h"

namespace enginetest {
namespace {

using engine::World;

bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  return glm::all(glm::epsilonEqual(a, b, eps));
}

TEST(Transform, EulerConventionYawTurnsForwardToRight) {
  World world;
  auto& t = world.CreateObject("T")->transform();
  t.SetEulerAngles({0, 90, 0});
  EXPECT_TRUE(Near(t.forward(), {1, 0, 0}));
  t.SetEulerAngles({90, 0, 0});
  EXPECT_TRUE(Near(t.forward(), {0, -1, 0}));
  // The comparison does not wrap, so 350 has to come back as 350; -10 would fail although it is
  // the same turn.
  for (glm::vec3 angles : {glm::vec3(10, 20, 30), glm::vec3(350, 180, 5), glm::vec3(0, 270, 45)}) {
    t.SetLocalEulerAngles(angles);
    EXPECT_TRUE(Near(t.localEulerAngles(), angles, 1e-2f)) << angles.x << "," << angles.y << "," << angles.z;
  }
}

TEST(Transform, ReparentingKeepsWorldPlacementOnRequest) {
  World world;
  auto& parent = world.CreateObject("P")->transform();
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  auto& child = world.CreateObject("C")->transform();
  child.SetPosition({10, 0, 4});

  child.SetParent(&parent, true);
  EXPECT_TRUE(Near(child.position(), {10, 0, 4}));
  EXPECT_TRUE(Near(child.lossyScale(), {1, 1, 1}));
  // The child lies 4 along world z from the parent. Yaw 90 points the parent's x axis at world -z,
  // so that is -4 in its local x, and the scale of 2 halves it to -2.
  EXPECT_TRUE(Near(child.localPosition(), {-2, 0, 0}));

  child.SetParent(nullptr, false);
  EXPECT_TRUE(Near(child.position(), {-2, 0, 0})) << "without keeping, local values stay";

  child.SetParent(&parent, false);
  parent.SetPosition({0, 0, 0});
  EXPECT_TRUE(Near(parent.TransformPoint({1, 0, 0}), {0, 0, -2}));
  EXPECT_TRUE(Near(parent.InverseTransformPoint(parent.TransformPoint({1, 2, 3})), {1, 2, 3}));
}

TEST(Transform, FindsByNameAndPathAndRefusesCycles) {
  World world;
  auto* pool = world.CreateObject("LeftPool");
  auto* area = world.CreateObject("SpawnArea", &pool->transform());
  auto* cube = world.CreateObject("Cube", &area->transform());
  EXPECT_EQ(pool->transform().Find("SpawnArea/Cube"), &cube->transform());
  EXPECT_EQ(pool->transform().Find("Cube"), nullptr) << "a name finds direct children only";
  EXPECT_EQ(world.Find("LeftPool/SpawnArea/Cube"), cube);
  EXPECT_EQ(&cube->transform().root(), &pool->transform());
  // The pool is the cube's grandparent, so the refusal has to look further up than the direct
  // parent.
  EXPECT_THROW(pool->transform().SetParent(&cube->transform()), std::logic_error);
}

TEST(Find, ByTypeAndTagSeeOnlyActiveSceneObjects) {
  struct Marker : engine::Component {};
  World world;
  auto* a = world.CreateObject("A");
  auto* b = world.CreateObject("B");
  a->SetTag("Sliceable");
  b->SetTag("Sliceable");
  a->AddComponent<Marker>();
  b->AddComponent<Marker>();
  b->SetActive(false);
  EXPECT_EQ(world.FindGameObjectsWithTag("Sliceable"), (std::vector<engine::GameObject*>{a}));
  EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<Marker>(true).size(), 2u);
  // The object itself counts as well as its children: this one has no children, and its own marker
  // is found.
  EXPECT_EQ(a->GetComponentInChildren<Marker>(), a->GetComponent<Marker>());
}

}  // namespace
}  // namespace enginetest
