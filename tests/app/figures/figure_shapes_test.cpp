// The tool's shapes are closed solids facing outwards with the volume their measures give, so a
// figure made of them draws (the renderer culls back faces) and clips as a solid.
#include "app/figures/figure_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "mesh_checks.h"

namespace {

using figurestest::SignedVolume;
using figurestest::TrianglesFacingAgainstNormals;

// Builds each shape and compares its measured volume with one worked out by formula, then checks a
// frustum's extent, the placement Between gives and the outlines that are refused. The segment
// count goes both into the round meshes and into kPolygonShare, so the expected volumes are those
// of the faceted solids, not of ideal round ones. Use the same count for a mesh and its expected
// volume, or the two drift apart.
constexpr int kSegments = 24;
// A regular polygon of kSegments corners on a unit circle, over the circle's area.
const float kPolygonShare = kSegments * 0.5f * std::sin(glm::two_pi<float>() / kSegments) / glm::pi<float>();

// The volume of a round frustum, scaled because every cross-section is a polygon. With 24 corners
// the share is about 0.989, so the round volume would be some 1.1 % too large and miss the 1 %
// tolerance below. A radius of 0 at either end gives a cone.
float FrustumVolume(float r0, float r1, float height) {
  return glm::pi<float>() * height * (r0 * r0 + r0 * r1 + r1 * r1) / 3.0f * kPolygonShare;
}

TEST(FigureShapesTest, ShapesAreClosedOutwardFacingSolidsOfTheirVolume) {
  // Profile points are (radius, height), listed from the bottom up to the axis.
  const std::vector<glm::vec2> dome = {{0.5f, 0.0f}, {0.45f, 0.2f}, {0.3f, 0.4f}, {0.0f, 0.5f}};
  // Starts inside at radius 0.2 and height 0.1, runs down and out to the rim, then up to the tip.
  // The expected volume is therefore the full cone of height 0.9 less the hollow frustum of height
  // 0.1 under it.
  const std::vector<glm::vec2> underside = {{0.2f, 0.1f}, {0.6f, 0.0f}, {0.0f, 0.9f}};  // a tree tier
  const std::vector<glm::vec2> pointDown = {{0.0f, 0.0f}, {0.3f, 0.4f}};                // a flame
  const std::vector<glm::vec2> square = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  // Half a unit of area times depth 0.5 gives 0.25. The volume must come out positive although the
  // outline runs clockwise.
  const std::vector<glm::vec2> clockwiseTriangle = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}};
  const std::vector<glm::vec2> star = figures::StarOutline(5, 1.0f, 0.4f);
  // A five-pointed star is ten triangles from its centre: each of a tip, a notch and the centre.
  const float starArea = 10.0f * 0.5f * 1.0f * 0.4f * std::sin(glm::pi<float>() / 5.0f);

  const struct {
    const char* shape;
    std::function<std::shared_ptr<engine::Mesh>()> make;
    float volume;
  } cases[] = {
      {"tapered cylinder", [] { return figures::CreateFrustumMesh(0.5f, 0.3f, 2.0f, kSegments, glm::vec4(1)); },
       FrustumVolume(0.5f, 0.3f, 2.0f)},
      {"cone", [] { return figures::CreateFrustumMesh(0.4f, 0.0f, 1.0f, kSegments, glm::vec4(1)); }, FrustumVolume(0.4f, 0.0f, 1.0f)},
      {"upside-down cone", [&] { return figures::CreateLatheMesh(pointDown, kSegments, glm::vec4(1)); }, FrustumVolume(0.0f, 0.3f, 0.4f)},
      {"dome", [&] { return figures::CreateLatheMesh(dome, kSegments, glm::vec4(1)); },
       FrustumVolume(0.5f, 0.45f, 0.2f) + FrustumVolume(0.45f, 0.3f, 0.2f) + FrustumVolume(0.3f, 0.0f, 0.1f)},
      {"cone with an underside", [&] { return figures::CreateLatheMesh(underside, kSegments, glm::vec4(1)); },
       FrustumVolume(0.6f, 0.0f, 0.9f) - FrustumVolume(0.6f, 0.2f, 0.1f)},
      {"box prism", [&] { return figures::CreatePrismMesh(square, 0.2f, glm::vec4(1)); }, 0.2f},
      {"prism from a clockwise outline", [&] { return figures::CreatePrismMesh(clockwiseTriangle, 0.5f, glm::vec4(1)); }, 0.25f},
      {"star prism", [&] { return figures::CreatePrismMesh(star, 0.1f, glm::vec4(1)); }, starArea * 0.1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    const auto mesh = c.make();
    // The volume is signed: a shape turned inside out gives a negative number and fails, however
    // right its size.
    EXPECT_NEAR(SignedVolume(*mesh), c.volume, c.volume * 0.01f);
    EXPECT_EQ(TrianglesFacingAgainstNormals(*mesh), 0);
    EXPECT_EQ(mesh->colors().size(), mesh->vertexCount());
    for (const glm::vec3& normal : mesh->normals()) ASSERT_NEAR(glm::length(normal), 1.0f, 1e-4f);
  }
}

TEST(FigureShapesTest, AFrustumSpansItsHeightAndRadiiAboutTheOrigin) {
  const auto mesh = figures::CreateFrustumMesh(0.5f, 0.2f, 1.2f, kSegments, glm::vec4(1));
  EXPECT_NEAR(mesh->bounds().min().y, -0.6f, 1e-5f);
  EXPECT_NEAR(mesh->bounds().max().y, 0.6f, 1e-5f);
  EXPECT_NEAR(mesh->bounds().max().x, 0.5f, 1e-5f);
  // Near the top, at 0.6, no vertex may lie outside the second radius, which shows that the first
  // radius is the bottom one.
  for (const glm::vec3& v : mesh->vertices())
    if (v.y > 0.59f) { EXPECT_LE(glm::length(glm::vec2(v.x, v.z)), 0.2f + 1e-5f); }
}

TEST(FigureShapesTest, BetweenStretchesAUnitShapeFromOnePointToTheOther) {
  // Straight up, straight down (exactly against the shape's own axis, where the turn has no single
  // axis), slanted and level.
  const struct {
    glm::vec3 from, to;
  } cases[] = {{{0, 0, 0}, {0, 2, 0}}, {{1, 1, 1}, {1, -1, 1}}, {{0, 0, 0}, {1, 2, -3}}, {{0.2f, 0.3f, 0}, {-0.5f, 0.3f, 0}}};
  for (const auto& c : cases) {
    const glm::mat4 placement = figures::Between(c.from, c.to);
    const glm::vec3 bottom(placement * glm::vec4(0, -0.5f, 0, 1)), top(placement * glm::vec4(0, 0.5f, 0, 1));
    EXPECT_NEAR(glm::distance(bottom, c.from), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(top, c.to), 0.0f, 1e-5f);
    // With w = 0 the vector is a direction, so the move to the place drops out and only the scale
    // across the shape is measured.
    EXPECT_NEAR(glm::length(glm::vec3(placement * glm::vec4(1, 0, 0, 0))), 1.0f, 1e-5f);  // thickness kept
  }
  // Two equal points give no direction to stretch along.
  EXPECT_THROW(figures::Between({1, 2, 3}, {1, 2, 3}), std::invalid_argument);
}

TEST(FigureShapesTest, ImpossibleOutlinesAreRefused) {
  // Each profile has one flaw: too few points, a radius below zero, no distance from the axis
  // anywhere, or a point given twice in a row.
  const std::vector<glm::vec2> onePoint = {{0.5f, 0.0f}};
  const std::vector<glm::vec2> negative = {{-0.1f, 0.0f}, {0.3f, 1.0f}};
  const std::vector<glm::vec2> onTheAxis = {{0.0f, 0.0f}, {0.0f, 1.0f}};
  const std::vector<glm::vec2> repeated = {{0.3f, 0.0f}, {0.3f, 0.0f}, {0.0f, 1.0f}};
  for (const auto* profile : {&onePoint, &negative, &onTheAxis, &repeated})
    EXPECT_THROW(figures::CreateLatheMesh(*profile, kSegments, glm::vec4(1)), std::invalid_argument);
  const std::vector<glm::vec2> twoCorners = {{0, 0}, {1, 0}};
  EXPECT_THROW(figures::CreatePrismMesh(twoCorners, 0.1f, glm::vec4(1)), std::invalid_argument);
}

}  // namespace
