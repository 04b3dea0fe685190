// The cutter's documented behaviour, case by case.
#include <gtest/gtest.h>

#include <cmath>

#include "slicing/intersections.h"
#include "slicing/mesh_cutter.h"
#include "slicing/mesh_utils.h"
#include "slicing/slice_error.h"
#include "slicing/vector_rules.h"
#include "support/sample_meshes/sample_meshes.h"
#include "tests/slicing/support.h"

namespace slicing {
namespace {

using testing::Box;
using testing::LogRecorder;
using testing::MakeMesh;

std::string ErrorOf(MeshCutter& cutter, const engine::Mesh& mesh, const Plane& plane) {
  try {
    cutter.SliceMesh(mesh, plane);
  } catch (const SliceError& e) {
    return e.what();
  }
  return "";
}

// --- vector rules -------------------------------------------------------------------------------

TEST(SlicingVectorRules, NormaliseBelowThresholdIsZero) {
  EXPECT_EQ(Normalize(glm::vec3(1e-5f, 0, 0)), glm::vec3(0.0f));
  EXPECT_EQ(Normalize(glm::vec3(2e-5f, 0, 0)), glm::vec3(1, 0, 0));
  EXPECT_EQ(Normalize(glm::vec3(0, 3, 4)), glm::vec3(0, 0.6f, 0.8f));
}

TEST(SlicingVectorRules, SamePointThreshold) {
  EXPECT_EQ(kSamePointSqr, 9.99999944e-11f);
  EXPECT_TRUE(SamePoint(glm::vec3(0), glm::vec3(0.9e-5f, 0, 0)));
  EXPECT_FALSE(SamePoint(glm::vec3(0), glm::vec3(1.0e-5f, 0, 0)));  // 1e-5 squared is not below
}

TEST(SlicingVectorRules, AngleInDegrees) {
  EXPECT_FLOAT_EQ(Angle(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)), 90.0f);
  EXPECT_FLOAT_EQ(Angle(glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0)), 180.0f);
  EXPECT_EQ(Angle(glm::vec3(0), glm::vec3(1, 0, 0)), 0.0f);
  EXPECT_EQ(Angle(glm::vec3(1e-8f, 0, 0), glm::vec3(0, 1e-8f, 0)), 0.0f);  // r < 1e-15
}

TEST(SlicingVectorRules, AngleGreaterThanAgreesWithAngle) {
  std::srand(7);
  auto rnd = [] { return static_cast<float>(std::rand()) / RAND_MAX * 2.0f - 1.0f; };
  for (int i = 0; i < 20000; ++i) {
    const glm::vec3 a(rnd(), rnd(), rnd());
    glm::vec3 b = i % 3 == 0 ? a * 3.0f : glm::vec3(rnd(), rnd(), rnd());
    if (i % 5 == 0) b = a + glm::vec3(rnd(), rnd(), rnd()) * 1e-7f;
    for (float threshold : {1e-6f, 0.0f, 0.01f, 0.05f, 1.0f, 45.0f}) {
      ASSERT_EQ(AngleGreaterThan(a, b, threshold), Angle(a, b) > threshold) << i << " " << threshold;
    }
  }
}

TEST(SlicingVectorRules, AreaIsHalfTheCrossProductLength) {
  // The rule 0.5·|a|·|b|·sin(angle) through the identity |a|·|b|·sin = |a × b|: it agrees with the
  // arccosine form to float rounding on well-shaped triangles, and with the exact area everywhere
  // (the arccosine form loses precision on slivers, where the cosine is near 1).
  std::srand(11);
  auto rnd = [] { return static_cast<float>(std::rand()) / RAND_MAX * 2.0f - 1.0f; };
  for (int i = 0; i < 20000; ++i) {
    const glm::vec3 A(rnd(), rnd(), rnd()), B(rnd(), rnd(), rnd()), C(rnd(), rnd(), rnd());
    const glm::vec3 a = C - A, b = B - A;
    const double exact = 0.5 * glm::length(glm::cross(glm::dvec3(a), glm::dvec3(b)));
    ASSERT_NEAR(TriangleArea(A, B, C), exact, 1e-6 * (1.0 + exact)) << i;
    const float angle = Angle(b, a);
    if (angle > 1.0f && angle < 179.0f) {
      const float literal = 0.5f * Magnitude(a) * Magnitude(b) * std::sin(angle * kDegToRad);
      ASSERT_NEAR(TriangleArea(A, B, C), literal, 5e-4f * literal) << i;  // arccos in float is coarse
    }
  }
  EXPECT_EQ(TriangleArea(glm::vec3(0), glm::vec3(1e-8f, 0, 0), glm::vec3(0, 1e-8f, 0)), 0.0f);
  EXPECT_EQ(TriangleArea(glm::vec3(0), glm::vec3(1, 0, 0), glm::vec3(2, 0, 0)), 0.0f);
  EXPECT_FLOAT_EQ(TriangleArea(glm::vec3(0), glm::vec3(2, 0, 0), glm::vec3(0, 3, 0)), 3.0f);
}

// --- TempMesh -----------------------------------------------------------------------------------

TEST(SlicingTempMesh, ReservesAndClears) {
  TempMesh m(256);
  EXPECT_GE(m.vertices.capacity(), 256u);
  EXPECT_GE(m.triangles.capacity(), 768u);
  EXPECT_EQ(m.surfacearea, 0.0f);
  const std::vector<glm::vec3> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const std::vector<glm::vec3> n(3, glm::vec3(0, 0, 1));
  const std::vector<glm::vec2> uv(3, glm::vec2(0));
  for (int i : {2, 0, 1}) m.AddVertex(v, n, uv, i);
  EXPECT_EQ(m.vMapping[2], 0);
  EXPECT_EQ(m.vMapping[0], 1);
  m.AddOgTriangle({0, 1, 2});
  EXPECT_EQ(m.triangles.size(), 3u);
  EXPECT_EQ(m.triangles[0], 1);
  EXPECT_FLOAT_EQ(m.surfacearea, 0.5f);
  std::array<bool, 3> flags{};
  const std::vector<int> tri = {0, 7, 2};
  m.ContainsKeys(tri, 0, flags);
  EXPECT_TRUE(flags[0]);
  EXPECT_FALSE(flags[1]);
  EXPECT_TRUE(flags[2]);
  m.Clear();
  EXPECT_TRUE(m.vertices.empty() && m.normals.empty() && m.uvs.empty() && m.triangles.empty());
  EXPECT_FALSE(m.vMapping.Contains(0));
  EXPECT_EQ(m.surfacearea, 0.0f);
  EXPECT_GE(m.vertices.capacity(), 256u);
}

TEST(SlicingTempMesh, CapTriangleHasFlatNormalAndZeroUv) {
  TempMesh m(4);
  m.AddTriangle({glm::vec3(0, 0, 0), glm::vec3(2, 0, 0), glm::vec3(0, 2, 0)});
  ASSERT_EQ(m.vertices.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(m.normals[k], glm::vec3(0, 0, 1));
    EXPECT_EQ(m.uvs[k], glm::vec2(0));
    EXPECT_EQ(m.triangles[k], k);
  }
  EXPECT_FLOAT_EQ(m.surfacearea, 2.0f);
}

// --- the worked split ---------------------------------------------------------------------------

class SlicingWorkedSplit : public ::testing::Test {
 protected:
  const std::vector<glm::vec3> v = {{-1, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const std::vector<glm::vec3> n = std::vector<glm::vec3>(3, glm::vec3(0, 0, 1));
  const std::vector<glm::vec2> uv = {{0, 0}, {1, 0}, {1, 1}};
  const std::vector<int> tris = {0, 1, 2};
  const Plane plane{glm::vec3(1, 0, 0), 0.0f};
  TempMesh pos{8}, neg{8};
  Intersections intersect;
  std::array<glm::vec3, 2> segment{};

  void Split() {
    for (int i = 0; i < 3; ++i) (plane.GetSide(v[i]) ? pos : neg).AddVertex(v, n, uv, i);
    ASSERT_TRUE(intersect.TrianglePlaneIntersect(v, uv, tris, 0, plane, pos, neg, segment));
  }
};

TEST_F(SlicingWorkedSplit, NegativeHalfHoldsTheLoneCorner) {
  Split();
  const glm::vec3 xp(0, 0.5f, 0), xn(0, 0, 0);
  ASSERT_EQ(neg.vertices.size(), 3u);
  EXPECT_EQ(neg.vertices[0], v[0]);
  EXPECT_EQ(neg.vertices[1], xn);
  EXPECT_EQ(neg.vertices[2], xp);
  EXPECT_EQ(std::vector<int>(neg.triangles.begin(), neg.triangles.end()), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(neg.uvs[1], glm::vec2(0.5f, 0.0f));
  EXPECT_EQ(neg.uvs[2], glm::vec2(0.5f, 0.5f));
  // The two new vertices share one flat normal; the copied one keeps the source normal.
  EXPECT_EQ(neg.normals[1], neg.normals[2]);
  EXPECT_EQ(neg.normals[0], n[0]);
}

TEST_F(SlicingWorkedSplit, PositiveHalfHoldsTwoTriangles) {
  Split();
  const glm::vec3 xp(0, 0.5f, 0), xn(0, 0, 0);
  ASSERT_EQ(pos.vertices.size(), 5u);
  const std::vector<glm::vec3> expected = {v[1], v[2], xp, xp, xn};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pos.vertices[i], expected[i]) << i;
  EXPECT_EQ(std::vector<int>(pos.triangles.begin(), pos.triangles.end()), (std::vector<int>{1, 2, 0, 0, 3, 4}));
  EXPECT_EQ(pos.uvs[2], glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(pos.uvs[4], glm::vec2(0.5f, 0.0f));
}

TEST_F(SlicingWorkedSplit, SegmentRunsFromXnToXpWhenTheLoneCornerIsNegative) {
  Split();
  EXPECT_EQ(segment[0], glm::vec3(0, 0, 0));
  EXPECT_EQ(segment[1], glm::vec3(0, 0.5f, 0));
}

TEST_F(SlicingWorkedSplit, AreasAddUp) {
  Split();
  EXPECT_FLOAT_EQ(neg.surfacearea, 0.25f);
  EXPECT_FLOAT_EQ(pos.surfacearea, 0.75f);
  EXPECT_FLOAT_EQ(static_cast<float>(testing::SumOfAreas(pos)), pos.surfacearea);
}

TEST(SlicingIntersect, Errors) {
  Intersections intersect;
  const Plane plane(glm::vec3(1, 0, 0), 0.0f);
  const glm::vec2 uv(0);
  auto message = [&](glm::vec3 a, glm::vec3 b) -> std::string {
    try {
      intersect.Intersect(plane, a, b, uv, uv);
    } catch (const SliceError& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(message({-1, 0, 0}, {-1, 1, 0}), kErrWrongDirection);  // parallel
  EXPECT_EQ(message({0, 0, 0}, {-1, 1, 0}), kErrWrongDirection);   // starts on the plane (s = 0)
  EXPECT_EQ(message({-1, 0, 0}, {-2, 0, 0}), kErrWrongDirection);  // behind the start
  EXPECT_EQ(message({-2, 0, 0}, {-1, 0, 0}), kErrOutsideLine);     // beyond the end
  EXPECT_EQ(message({-1, 0, 0}, {0, 0, 0}), "");                    // s equal to the length
  EXPECT_EQ(message({-1e-6f, 0, 0}, {1e-6f, 0, 0}), kErrWrongDirection);  // edge shorter than 1e-5
}

TEST(SlicingIntersect, TextureCoordinateRatioIsClamped) {
  Intersections intersect;
  const Plane plane(glm::vec3(1, 0, 0), -0.25f);
  const auto [point, uv] = intersect.Intersect(plane, {0, 0, 0}, {1, 0, 0}, {0, 0}, {4, 8});
  EXPECT_EQ(point, glm::vec3(0.25f, 0, 0));
  EXPECT_EQ(uv, glm::vec2(1, 2));
  EXPECT_EQ(intersect.edgeRay.origin, glm::vec3(0));
  EXPECT_EQ(intersect.edgeRay.direction, glm::vec3(1, 0, 0));
}

// --- bounding box and classification ------------------------------------------------------------

TEST(SlicingBoundPlane, TouchingCounts) {
  const engine::Bounds box{glm::vec3(0), glm::vec3(0.5f)};
  EXPECT_TRUE(Intersections::BoundPlaneIntersect(box, Plane(glm::vec3(1, 0, 0), -0.5f)));
  EXPECT_FALSE(Intersections::BoundPlaneIntersect(box, Plane(glm::vec3(1, 0, 0), -0.5001f)));
  EXPECT_TRUE(Intersections::BoundPlaneIntersect(box, Plane(glm::vec3(0, -1, 0), 0.5f)));
}

TEST(SlicingSliceMesh, PlaneMissingTheBoxKeepsThePreviousResults) {
  MeshCutter cutter(256);
  auto box = Box();
  ASSERT_TRUE(cutter.SliceMesh(*box, Plane(glm::vec3(1, 0, 0), 0.1f)));
  const std::size_t vertices = cutter.PositiveMesh().vertices.size();
  const float area = cutter.NegativeMesh().surfacearea;
  auto far = Box(glm::vec3(1), glm::vec3(10, 0, 0));
  EXPECT_FALSE(cutter.SliceMesh(*far, Plane(glm::vec3(1, 0, 0), 0.1f)));
  EXPECT_EQ(cutter.PositiveMesh().vertices.size(), vertices);
  EXPECT_EQ(cutter.NegativeMesh().surfacearea, area);
  EXPECT_EQ(cutter.GetFirstVertex(), far->vertices()[0]);  // read before the box test
}

// The corner tetrahedron: its bounding box is the unit cube, its vertices fill only one corner.
engine::MeshPtr Tetrahedron() {
  const std::vector<glm::vec3> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  return MakeMesh(v, std::vector<glm::vec3>(4, glm::vec3(0, 1, 0)), std::vector<glm::vec2>(4, glm::vec2(0)),
                  {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
}

TEST(SlicingSliceMesh, TouchingTheBoxButNotCrossingReturnsFalse) {
  MeshCutter cutter(256);
  auto tetra = Tetrahedron();
  const glm::vec3 n = glm::normalize(glm::vec3(1, 1, 1));
  // Every vertex negative: the negative side is tested first, the positive one stays empty.
  const Plane beyond(n, -2.5f / std::sqrt(3.0f));
  ASSERT_TRUE(Intersections::BoundPlaneIntersect(*tetra, beyond));
  EXPECT_FALSE(cutter.SliceMesh(*tetra, beyond));
  EXPECT_EQ(cutter.NegativeMesh().vertices.size(), 4u);
  EXPECT_TRUE(cutter.PositiveMesh().vertices.empty());
  // Every vertex positive.
  const Plane before(-n, 1.0f);
  ASSERT_TRUE(Intersections::BoundPlaneIntersect(*tetra, before));
  EXPECT_FALSE(cutter.SliceMesh(*tetra, before));
  EXPECT_EQ(cutter.PositiveMesh().vertices.size(), 4u);
  EXPECT_TRUE(cutter.NegativeMesh().vertices.empty());
  EXPECT_TRUE(cutter.PositiveMesh().triangles.empty());
}

TEST(SlicingSliceMesh, BoxCutInTheExactPlaneOfAFaceFails) {
  // The face's vertices are at distance 0 (positive): a side triangle with one of them as its lone
  // positive corner measures its crossing from there, s = 0.
  MeshCutter cutter(256);
  auto box = Box();
  EXPECT_EQ(ErrorOf(cutter, *box, Plane(glm::vec3(1, 0, 0), -0.5f)), kErrWrongDirection);
}

TEST(SlicingSliceMesh, VertexAtDistanceZeroIsPositive) {
  MeshCutter cutter(256);
  // A tetrahedron with one vertex exactly on the plane y = 0, not a lone corner of any triangle
  // that crosses.
  const std::vector<glm::vec3> v = {{0, 0, 0}, {1, 1, 0}, {0, 1, 1}, {0, -1, 0}};
  auto mesh = MakeMesh(v, std::vector<glm::vec3>(4, glm::vec3(0, 1, 0)), std::vector<glm::vec2>(4, glm::vec2(0)),
                       {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
  const Plane plane(glm::vec3(0, 1, 0), 0.0f);
  try {
    cutter.SliceMesh(*mesh, plane);
  } catch (const SliceError&) {
  }
  ASSERT_TRUE(cutter.PositiveMesh().vMapping.Contains(0));
  EXPECT_EQ(cutter.PositiveMesh().vMapping[0], 0);
  EXPECT_FALSE(cutter.NegativeMesh().vMapping.Contains(0));
}

TEST(SlicingSliceMesh, NotANumberDistanceIsNegative) {
  MeshCutter cutter(256);
  auto box = Box();
  std::vector<glm::vec3> v(box->vertices().begin(), box->vertices().end());
  std::vector<glm::vec3> n(box->normals().begin(), box->normals().end());
  std::vector<glm::vec2> uv(box->uv().begin(), box->uv().end());
  v.push_back(glm::vec3(std::nanf(""), 0, 0));  // not used by any triangle
  n.push_back(glm::vec3(0));
  uv.push_back(glm::vec2(0));
  auto mesh = MakeMesh(v, n, uv, box->GetTriangles(0));
  ASSERT_TRUE(cutter.SliceMesh(*mesh, Plane(glm::vec3(1, 0, 0), 0.1f)));
  EXPECT_TRUE(cutter.NegativeMesh().vMapping.Contains(24));
  EXPECT_FALSE(cutter.PositiveMesh().vMapping.Contains(24));
}

// --- the cube -----------------------------------------------------------------------------------

TEST(SlicingCube, PlaneParallelToAFace) {
  MeshCutter cutter(256);
  auto box = Box();
  ASSERT_TRUE(cutter.SliceMesh(*box, Plane(glm::vec3(1, 0, 0), -0.1f)));
  EXPECT_EQ(cutter.AddedPairs().size(), 16u);  // 8 segments, two per crossed face
  const auto corners = cutter.FindRealPolygon(cutter.AddedPairs());
  ASSERT_EQ(corners.size(), 4u);
  for (const auto& c : corners) {
    EXPECT_FLOAT_EQ(c.x, 0.1f);
    EXPECT_FLOAT_EQ(std::abs(c.y), 0.5f);
    EXPECT_FLOAT_EQ(std::abs(c.z), 0.5f);
  }
  const TempMesh& pos = cutter.PositiveMesh();
  const TempMesh& neg = cutter.NegativeMesh();
  // Two cap triangles at the end of each result: (3,0,1), (3,1,2) on the positive side,
  // wound the other way on the negative side.
  auto capCorner = [](const TempMesh& m, int triangle, int k) {
    const std::size_t first = m.vertices.size() - 6;
    return m.vertices[first + 3 * triangle + k];
  };
  EXPECT_EQ(capCorner(pos, 0, 0), corners[3]);
  EXPECT_EQ(capCorner(pos, 0, 1), corners[0]);
  EXPECT_EQ(capCorner(pos, 0, 2), corners[1]);
  EXPECT_EQ(capCorner(pos, 1, 0), corners[3]);
  EXPECT_EQ(capCorner(pos, 1, 1), corners[1]);
  EXPECT_EQ(capCorner(pos, 1, 2), corners[2]);
  EXPECT_EQ(capCorner(neg, 0, 1), corners[1]);
  EXPECT_EQ(capCorner(neg, 0, 2), corners[0]);
  // Each cap faces away from its half.
  EXPECT_LT(glm::distance(pos.normals[pos.normals.size() - 1], glm::vec3(-1, 0, 0)), 1e-6f);
  EXPECT_LT(glm::distance(neg.normals[neg.normals.size() - 1], glm::vec3(1, 0, 0)), 1e-6f);
  // Volumes: 0.4 and 0.6 of the unit cube.
  EXPECT_NEAR(testing::Volume(pos), 0.4, 1e-6);
  EXPECT_NEAR(testing::Volume(neg), 0.6, 1e-6);
  EXPECT_NEAR(testing::SumOfAreas(pos), pos.surfacearea, 1e-6);
}

TEST(SlicingCube, VertexOrderSourceThenRimThenCap) {
  MeshCutter cutter(256);
  auto box = Box();
  ASSERT_TRUE(cutter.SliceMesh(*box, Plane(glm::vec3(1, 0, 0), -0.1f)));
  const TempMesh& pos = cutter.PositiveMesh();
  // Source vertices with x >= 0.1 in source order: the +x face (4) and two of each of the four
  // side faces (8).
  int sourceCount = 0;
  for (const auto& p : box->vertices()) sourceCount += p.x >= 0.1f;
  EXPECT_EQ(sourceCount, 12);
  std::size_t i = 0;
  for (std::size_t s = 0; s < box->vertices().size(); ++s) {
    if (box->vertices()[s].x < 0.1f) continue;
    EXPECT_EQ(pos.vMapping[static_cast<int>(s)], static_cast<int>(i));
    EXPECT_EQ(pos.vertices[i++], box->vertices()[s]);
  }
  // Then 8 crossing triangles... each gives this side 2 or 3 rim vertices; the cap adds 6.
  for (std::size_t k = i; k < pos.vertices.size(); ++k) EXPECT_FLOAT_EQ(pos.vertices[k].x, 0.1f);
  EXPECT_EQ(pos.uvs[pos.uvs.size() - 1], glm::vec2(0));
}

TEST(SlicingCube, EqualHalvesHaveEqualAreas) {
  MeshCutter cutter(256);
  auto box = Box();
  ASSERT_TRUE(cutter.SliceMesh(*box, Plane(glm::vec3(1, 0, 0), 0.0f)));
  EXPECT_EQ(cutter.PositiveMesh().surfacearea, cutter.NegativeMesh().surfacearea);
  EXPECT_FLOAT_EQ(cutter.PositiveMesh().surfacearea, 4.0f);
}

// --- failures -----------------------------------------------------------------------------------

TEST(SlicingSliceMesh, LoneCornerOnThePlaneFails) {
  MeshCutter cutter(256);
  // Triangle with corner 0 on the plane x = 0 and the other two negative, closed by a second
  // triangle so that the bounding box spans the plane.
  const std::vector<glm::vec3> v = {{0, 0, 0}, {-1, 0, 0}, {-1, 1, 0}, {1, 5, 5}};
  auto mesh = MakeMesh(v, std::vector<glm::vec3>(4, glm::vec3(0, 0, 1)), std::vector<glm::vec2>(4, glm::vec2(0)),
                       {0, 1, 2, 3, 3, 3});
  EXPECT_EQ(ErrorOf(cutter, *mesh, Plane(glm::vec3(1, 0, 0), 0.0f)), kErrWrongDirection);
}

TEST(SlicingSliceMesh, OtherCornerOnThePlaneIsAcceptedAtTheEdgeEnd) {
  MeshCutter cutter(256);
  LogRecorder log;
  // Corner 1 on the plane (positive) is not lone: corner 2 is the lone positive... here corner 0
  // is the lone negative one and the crossing towards corner 1 ends exactly at it.
  const std::vector<glm::vec3> v = {{-1, 0, 0}, {0, 0, 0}, {1, 1, 0}};
  auto mesh = MakeMesh(v, std::vector<glm::vec3>(3, glm::vec3(0, 0, 1)), std::vector<glm::vec2>(3, glm::vec2(0)),
                       {0, 1, 2});
  // One segment only: it does not close ("Huh?") and gives no corner, so the cut fails after that.
  EXPECT_EQ(ErrorOf(cutter, *mesh, Plane(glm::vec3(1, 0, 0), 0.0f)), kErrTooFewCorners);
  ASSERT_EQ(cutter.AddedPairs().size(), 2u);
  EXPECT_EQ(cutter.AddedPairs()[0], glm::vec3(0, 0, 0));  // Xn at the very end of the edge
  EXPECT_EQ(log.lines, std::vector<std::string>{"Huh?"});
}

TEST(SlicingSliceMesh, NoCrossingTriangleFails) {
  MeshCutter cutter(256);
  // Two separate triangles, one on each side: both sides get vertices, no triangle crosses.
  const std::vector<glm::vec3> v = {{-2, 0, 0}, {-1, 0, 0}, {-1, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}};
  auto mesh = MakeMesh(v, std::vector<glm::vec3>(6, glm::vec3(0, 0, 1)), std::vector<glm::vec2>(6, glm::vec2(0)),
                       {0, 1, 2, 3, 4, 5});
  EXPECT_EQ(ErrorOf(cutter, *mesh, Plane(glm::vec3(1, 0, 0), 0.0f)), kErrNoPairs);
}

TEST(SlicingSliceMesh, GetFirstVertexBeforeAnyCutOrOnAnEmptyMeshFails) {
  MeshCutter cutter(256);
  try {
    cutter.GetFirstVertex();
    FAIL();
  } catch (const SliceError& e) {
    EXPECT_STREQ(e.what(), kErrNoFirstVertex);
  }
  engine::Mesh empty;
  EXPECT_FALSE(cutter.SliceMesh(empty, Plane(glm::vec3(1, 0, 0), 0.0f)));
  EXPECT_THROW(cutter.GetFirstVertex(), SliceError);
}

TEST(SlicingSliceMesh, MissingNormalsFailOutOfRangeAtTheFirstMissingEntry) {
  MeshCutter cutter(256);
  auto box = Box();
  std::vector<glm::vec3> normals(box->normals().begin(), box->normals().begin() + 10);
  box->SetNormals(normals);
  EXPECT_THROW(cutter.SliceMesh(*box, Plane(glm::vec3(1, 0, 0), 0.0f)), std::out_of_range);
  EXPECT_EQ(cutter.PositiveMesh().vertices.size() + cutter.NegativeMesh().vertices.size(), 11u);
}

TEST(SlicingSliceMesh, TriangleIndexOutsideTheVerticesFailsOutOfRange) {
  MeshCutter cutter(256);
  auto box = Box();
  box->SetVertices(std::vector<glm::vec3>(box->vertices().begin(), box->vertices().begin() + 20));
  EXPECT_THROW(cutter.SliceMesh(*box, Plane(glm::vec3(0, 0, 1), 0.0f)), std::out_of_range);
}

// --- chain order and corners --------------------------------------------------------------------

TEST(SlicingReorderList, ChainsSegmentsEndToStart) {
  LogRecorder log;
  // A square's four sides, shuffled: 0->1, 2->3, 3->0, 1->2.
  const glm::vec3 a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
  std::vector<glm::vec3> pairs = {a, b, c, d, d, a, b, c};
  MeshUtils::ReorderList(pairs);
  EXPECT_EQ(pairs, (std::vector<glm::vec3>{a, b, b, c, c, d, d, a}));
  EXPECT_TRUE(log.lines.empty());
}

TEST(SlicingReorderList, SeveralClosedChainsOneAfterAnother) {
  LogRecorder log;
  const glm::vec3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
  const glm::vec3 p(5, 0, 0), q(6, 0, 0), r(5, 1, 0);
  std::vector<glm::vec3> pairs = {a, b, p, q, c, a, q, r, b, c, r, p};
  MeshUtils::ReorderList(pairs);
  // The second chain starts with whatever segment the first one's search left behind it.
  EXPECT_EQ(pairs, (std::vector<glm::vec3>{a, b, b, c, c, a, q, r, r, p, p, q}));
  EXPECT_TRUE(log.lines.empty());
}

TEST(SlicingReorderList, OpenOutlineSaysHuhOnce) {
  LogRecorder log;
  const glm::vec3 a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
  std::vector<glm::vec3> pairs = {a, b, b, c, c, d};
  MeshUtils::ReorderList(pairs);
  EXPECT_EQ(log.lines, std::vector<std::string>{"Huh?"});
  EXPECT_EQ(pairs, (std::vector<glm::vec3>{a, b, b, c, c, d}));
  std::vector<glm::vec3> single = {a, b};
  MeshUtils::ReorderList(single);
  EXPECT_EQ(log.lines.size(), 2u);
  std::vector<glm::vec3> none;
  MeshUtils::ReorderList(none);
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST(SlicingReorderList, AChainIsClosedWhenItsLastEndMeetsItsFirstStart) {
  // Only the end of the segment behind the current one is compared with the chain's start: b->c,
  // c->d, a->b reads as closed although a and d differ.
  LogRecorder log;
  const glm::vec3 a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
  std::vector<glm::vec3> pairs = {b, c, a, b, c, d};
  MeshUtils::ReorderList(pairs);
  EXPECT_EQ(pairs, (std::vector<glm::vec3>{b, c, c, d, a, b}));
  EXPECT_TRUE(log.lines.empty());
}

TEST(SlicingReorderList, MatchesWithinTheSamePointTolerance) {
  LogRecorder log;
  const glm::vec3 a(0, 0, 0), b(1, 0, 0), c(1, 1, 0);
  const glm::vec3 b2 = b + glm::vec3(0, 5e-6f, 0);
  std::vector<glm::vec3> pairs = {a, b, c, a, b2, c};
  MeshUtils::ReorderList(pairs);
  EXPECT_EQ(pairs, (std::vector<glm::vec3>{a, b, b2, c, c, a}));
  EXPECT_TRUE(log.lines.empty());
}

TEST(SlicingReorderList, FindsEachMatchAtTheEndOfAnyLengthOfList) {
  // A polygon's sides in reverse chain order: every search finds its match in the list's last
  // place, so the four-at-a-time search ends on every possible remainder of four.
  for (int sides = 2; sides <= 13; ++sides) {
    SCOPED_TRACE(std::to_string(sides) + " sides");
    LogRecorder log;
    std::vector<glm::vec3> corner;
    for (int k = 0; k < sides; ++k) {
      const float angle = 6.2831853f * static_cast<float>(k) / static_cast<float>(sides);
      corner.emplace_back(std::cos(angle), std::sin(angle), 0.25f * static_cast<float>(k));
    }
    auto side = [&](int k) { return std::pair{corner[k], corner[(k + 1) % sides]}; };
    std::vector<glm::vec3> pairs, want;
    for (int k = sides - 1; k >= 0; --k) pairs.insert(pairs.end(), {side(k).first, side(k).second});
    // The first stays; then the chain from its end: sides 0, 1, ..., sides - 2.
    want = {side(sides - 1).first, side(sides - 1).second};
    for (int k = 0; k + 1 < sides; ++k) want.insert(want.end(), {side(k).first, side(k).second});
    MeshUtils::ReorderList(pairs);
    EXPECT_EQ(pairs, want);
    EXPECT_TRUE(log.lines.empty());
  }
}

TEST(SlicingSwitchPairs, SwapsTwoSegmentsOrNothing) {
  std::vector<glm::vec3> pairs = {glm::vec3(0), glm::vec3(1), glm::vec3(2), glm::vec3(3)};
  MeshUtils::SwitchPairs(pairs, 0, 0);
  EXPECT_EQ(pairs[0], glm::vec3(0));
  MeshUtils::SwitchPairs(pairs, 0, 2);
  EXPECT_EQ(pairs, (std::vector<glm::vec3>{glm::vec3(2), glm::vec3(3), glm::vec3(0), glm::vec3(1)}));
}

TEST(SlicingFindRealPolygon, CollinearPointsAreDropped) {
  MeshCutter cutter(256);
  // A square outline with every side cut into two collinear segments.
  const glm::vec3 a(0, 0, 0), ab(0.5f, 0, 0), b(1, 0, 0), bc(1, 0.5f, 0), c(1, 1, 0), cd(0.5f, 1, 0), d(0, 1, 0),
      da(0, 0.5f, 0);
  const std::vector<glm::vec3> pairs = {a, ab, ab, b, b, bc, bc, c, c, cd, cd, d, d, da, da, a};
  EXPECT_EQ(cutter.FindRealPolygon(pairs), (std::vector<glm::vec3>{b, c, d, a}));
}

TEST(SlicingFindRealPolygon, TwoCornerOutlineAddsNoCap) {
  MeshCutter cutter(256);
  // An open "V": two segments with one bend at the middle and one at the wrap-around.
  PodList<glm::vec3> pairs = {glm::vec3(0, 0, 0), glm::vec3(1, 1, 0), glm::vec3(1, 1, 0), glm::vec3(2, 0, 0)};
  EXPECT_EQ(cutter.FindRealPolygon(pairs).size(), 2u);
  LogRecorder log;
  cutter.FillBoundaryFace(pairs);
  EXPECT_TRUE(cutter.PositiveMesh().triangles.empty());
  EXPECT_EQ(log.lines, std::vector<std::string>{"Huh?"});
}

// The zig-zag strip for 3 to 8 corners, on regular polygons (corner k is the end of segment k).
TEST(SlicingFillBoundaryFace, ZigZagStrip) {
  const std::map<int, std::vector<std::array<int, 3>>> expected = {
      {3, {{2, 0, 1}}},
      {4, {{3, 0, 1}, {3, 1, 2}}},
      {5, {{4, 0, 1}, {4, 1, 3}, {3, 1, 2}}},
      {6, {{5, 0, 1}, {5, 1, 4}, {4, 1, 2}, {4, 2, 3}}},
      {7, {{6, 0, 1}, {6, 1, 5}, {5, 1, 2}, {5, 2, 4}, {4, 2, 3}}},
      {8, {{7, 0, 1}, {7, 1, 6}, {6, 1, 2}, {6, 2, 5}, {5, 2, 3}, {5, 3, 4}}},
  };
  for (const auto& [k, triangles] : expected) {
    MeshCutter cutter(256);
    std::vector<glm::vec3> ring;
    for (int i = 0; i < k; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(k);
      ring.emplace_back(std::cos(a), std::sin(a), 0.0f);
    }
    PodList<glm::vec3> pairs;
    for (int i = 0; i < k; ++i) {
      pairs.push_back(ring[i]);
      pairs.push_back(ring[(i + 1) % k]);
    }
    cutter.FillBoundaryFace(pairs);
    const auto face = cutter.FindRealPolygon(pairs);
    ASSERT_EQ(face.size(), static_cast<std::size_t>(k));
    const TempMesh& pos = cutter.PositiveMesh();
    const TempMesh& neg = cutter.NegativeMesh();
    ASSERT_EQ(pos.vertices.size(), 3 * triangles.size()) << k;
    for (std::size_t t = 0; t < triangles.size(); ++t) {
      const auto [bwd, fwd, nw] = triangles[t];
      EXPECT_EQ(pos.vertices[3 * t], face[bwd]) << k << " " << t;
      EXPECT_EQ(pos.vertices[3 * t + 1], face[fwd]) << k << " " << t;
      EXPECT_EQ(pos.vertices[3 * t + 2], face[nw]) << k << " " << t;
      EXPECT_EQ(neg.vertices[3 * t], face[bwd]);
      EXPECT_EQ(neg.vertices[3 * t + 1], face[nw]);
      EXPECT_EQ(neg.vertices[3 * t + 2], face[fwd]);
    }
  }
}

TEST(SlicingFillBoundaryFace, FewerThanTwoCornersFails) {
  MeshCutter cutter(256);
  LogRecorder log;
  PodList<glm::vec3> pairs = {glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(1, 0, 0), glm::vec3(2, 0, 0)};
  try {
    cutter.FillBoundaryFace(pairs);
    FAIL();
  } catch (const SliceError& e) {
    EXPECT_STREQ(e.what(), kErrTooFewCorners);
  }
}

TEST(SlicingSliceMesh, OpenSurfaceWithOneStraightCutFails) {
  MeshCutter cutter(256);
  LogRecorder log;
  // A flat quad of two triangles cut straight across: two collinear segments, no corner.
  const std::vector<glm::vec3> v = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  auto mesh = MakeMesh(v, std::vector<glm::vec3>(4, glm::vec3(0, 1, 0)), std::vector<glm::vec2>(4, glm::vec2(0)),
                       {0, 2, 1, 0, 3, 2});
  EXPECT_EQ(ErrorOf(cutter, *mesh, Plane(glm::normalize(glm::vec3(1, 0, 0.1f)), 0.0f)), kErrTooFewCorners);
  EXPECT_EQ(cutter.AddedPairs().size(), 4u);
}

}  // namespace
}  // namespace slicing
