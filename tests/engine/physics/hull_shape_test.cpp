// The convex hull a mesh collider gets: shrunk by Bullet's margin so that, with the margin added
// back, it keeps the mesh's size, and reduced to at most 42 points when the mesh is finer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "engine/physics/bullet/shape_factory.h"

namespace physicstest {
namespace {

// A UV sphere written as a cutter writes its pieces: every triangle has corners of its own, so
// each point comes several times.
std::vector<float> SphereWithRepeatedPoints(float radius, int around, int rings) {
  auto point = [&](int i, int j) {
    const float theta = 3.14159265f * static_cast<float>(j) / static_cast<float>(rings);
    const float phi = 6.2831853f * static_cast<float>(i) / static_cast<float>(around);
    return glm::vec3(radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta), radius * std::sin(theta) * std::sin(phi));
  };
  std::vector<float> points;
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < around; ++i)
      for (const glm::vec3& p : {point(i, j), point(i + 1, j), point(i, j + 1), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1)})
        points.insert(points.end(), {p.x, p.y, p.z});
  return points;
}

std::vector<float> Box(glm::vec3 half) {
  std::vector<float> points;
  for (int corner = 0; corner < 8; ++corner)
    points.insert(points.end(), {corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y, corner & 4 ? half.z : -half.z});
  return points;
}

// A lopsided bar with one end cut at a slant: a shape with faces of every size.
std::vector<float> SlantedBar() {
  std::vector<float> points;
  for (int i = 0; i < 60; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / 60.0f;
    const float x = 0.4f * std::cos(angle), z = 0.15f * std::sin(angle);
    points.insert(points.end(), {x, -0.8f, z, x, 0.9f + 0.3f * x, z});
  }
  return points;
}

// How far the points reach along `direction`.
float MeshReach(const std::vector<float>& points, const btVector3& direction) {
  float reach = -1e30f;
  for (std::size_t i = 0; i < points.size(); i += 3)
    reach = std::max(reach, btVector3(points[i], points[i + 1], points[i + 2]).dot(direction));
  return reach;
}

struct HullCase {
  std::string name;
  std::vector<float> points;
  // How far inside the mesh the body may stay in some direction (world units). A hull shrunk by the
  // margin and rounded by it again loses at most (sqrt 3 - 1) margins at a corner, 0.0073; a hull
  // reduced to 42 points loses more between its directions.
  float allowedShortfall;
};

TEST(HullShapes, KeepTheMeshsSizeWithTheMarginAddedBackAndHoldAtMost42Points) {
  const std::vector<HullCase> cases = {
      {"coarse box, its 8 corners kept", Box({0.5f, 0.2f, 1.0f}), 0.0075f},
      {"fine sphere of radius 0.6, points repeated", SphereWithRepeatedPoints(0.6f, 32, 16), 0.05f},
      {"slanted bar 0.3 thick", SlantedBar(), 0.035f},
  };
  std::vector<btVector3> directions;  // spread over the sphere, none on the reduction's own 42
  for (int i = 0; i < 400; ++i) {
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / 400.0f;
    const float ring = std::sqrt(1.0f - y * y), angle = 2.39996323f * static_cast<float>(i);
    directions.emplace_back(ring * std::cos(angle), y, ring * std::sin(angle));
  }
  for (const HullCase& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::detail::BuiltShape built = engine::detail::HullOfPoints(c.points);
    ASSERT_TRUE(built.error.empty()) << built.error;
    const auto* hull = dynamic_cast<const btConvexHullShape*>(built.shape.get());
    ASSERT_NE(hull, nullptr);
    EXPECT_LE(hull->getNumPoints(), 42);
    const btVector3 offset(built.offset.x, built.offset.y, built.offset.z);
    float worstOut = -1e30f, worstShort = -1e30f;
    for (const btVector3& direction : directions) {
      // With its margin: how far the body actually reaches.
      const float reach = (hull->localGetSupportingVertex(direction) + offset).dot(direction);
      const float mesh = MeshReach(c.points, direction);
      worstOut = std::max(worstOut, reach - mesh);
      worstShort = std::max(worstShort, mesh - reach);
    }
    // Never out past the mesh by more than a tenth of the margin (a hull not shrunk would be a
    // whole margin out), and never far inside it.
    EXPECT_LE(worstOut, 0.001f);
    EXPECT_LE(worstShort, c.allowedShortfall);
  }
}

}  // namespace
}  // namespace physicstest
