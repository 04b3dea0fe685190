// Random convex meshes and planes: the halves' volumes add up to the whole, every vertex lies on its
// own side, each cap faces away from its half; and the cutter gives bit for bit what a literal,
// slow rendering of its rules gives.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "slicing/mesh_cutter.h"
#include "slicing/slice_error.h"
#include "support/sample_meshes/sample_meshes.h"
#include "tests/slicing/reference_cutter.h"
#include "tests/slicing/support.h"

namespace slicing {
namespace {

using testing::LogRecorder;

// A random convex mesh: a primitive under a random affine map with positive determinant (which
// keeps it convex and outward-wound).
engine::MeshPtr RandomConvexMesh(std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 3);
  engine::MeshPtr base;
  switch (kind(rng)) {
    case 0: base = testing::Box(); break;
    case 1: base = testing::Cylinder(std::uniform_int_distribution<int>(3, 40)(rng)); break;
    case 2:
      base = testing::UvSphere(std::uniform_int_distribution<int>(3, 24)(rng), std::uniform_int_distribution<int>(2, 12)(rng));
      break;
    default: base = testing::Icosphere(std::uniform_int_distribution<int>(0, 2)(rng)); break;
  }
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  glm::mat3 m;
  do {
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) m[c][r] = u(rng) + (c == r ? 1.5f : 0.0f);
  } while (std::abs(glm::determinant(m)) < 0.2f);
  if (glm::determinant(m) < 0) m[0] = -m[0];
  const glm::vec3 offset(u(rng) * 3, u(rng) * 3, u(rng) * 3);
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(m));
  std::vector<glm::vec3> v, n;
  for (const auto& p : base->vertices()) v.push_back(m * p + offset);
  for (const auto& q : base->normals()) n.push_back(glm::normalize(normalMatrix * q));
  return testing::MakeMesh(v, n, std::vector<glm::vec2>(base->uv().begin(), base->uv().end()), base->GetTriangles(0));
}

glm::vec3 RandomDirection(std::mt19937& rng) {
  std::normal_distribution<float> g;
  glm::vec3 n;
  do n = glm::vec3(g(rng), g(rng), g(rng));
  while (glm::length(n) < 1e-3f);
  return glm::normalize(n);
}

Plane RandomPlaneThrough(const engine::Mesh& mesh, std::mt19937& rng) {
  const glm::vec3 n = RandomDirection(rng);
  std::uniform_real_distribution<float> u(-0.9f, 0.9f);
  const glm::vec3 point = mesh.bounds().center + mesh.bounds().extents * glm::vec3(u(rng), u(rng), u(rng)) * 0.8f;
  return Plane::FromNormalAndPoint(n, point);
}

double MeshVolume(const engine::Mesh& mesh) {
  double volume = 0;
  const auto& t = mesh.GetTriangles(0);
  for (std::size_t i = 0; i < t.size(); i += 3) {
    const glm::dvec3 a = mesh.vertices()[t[i]], b = mesh.vertices()[t[i + 1]], c = mesh.vertices()[t[i + 2]];
    volume += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return volume;
}

template <typename A, typename B>
bool SameBits(const A& a, const B& b) {
  if (a.size() != b.size()) return false;
  return a.size() == 0 || std::memcmp(&a[0], &b[0], a.size() * sizeof(a[0])) == 0;
}

void ExpectSameAsReference(const TempMesh& got, const testing::RefMesh& want, const char* side) {
  EXPECT_TRUE(SameBits(got.vertices, want.vertices)) << side;
  EXPECT_TRUE(SameBits(got.normals, want.normals)) << side;
  EXPECT_TRUE(SameBits(got.uvs, want.uvs)) << side;
  EXPECT_TRUE(SameBits(got.triangles, want.triangles)) << side;
  EXPECT_EQ(std::memcmp(&got.surfacearea, &want.surfacearea, sizeof(float)), 0)
      << side << " " << got.surfacearea << " " << want.surfacearea;
}

// Cuts `mesh` with `cutter` and expects both sides to be, bit for bit, what the literal rules give
// (callers wrap it in ASSERT_NO_FATAL_FAILURE: a mesh the rules do not cut stops the test).
void ExpectCutAsTheLiteralRules(MeshCutter& cutter, const engine::Mesh& mesh, const Plane& plane) {
  const testing::RefResult want = testing::ReferenceCut(mesh, plane);
  ASSERT_TRUE(want.cut) << want.error.value_or("");
  ASSERT_TRUE(cutter.SliceMesh(mesh, plane));
  ExpectSameAsReference(cutter.PositiveMesh(), want.pos, "positive");
  ExpectSameAsReference(cutter.NegativeMesh(), want.neg, "negative");
}

TEST(SlicingRandomConvexMeshes, VolumesSidesCapsAndTheLiteralRules) {
  std::mt19937 rng(20261223);
  MeshCutter cutter(256);  // one cutter for every cut, as the game uses it
  int cuts = 0, errors = 0, huhs = 0;
  for (int round = 0; round < 400; ++round) {
    auto mesh = RandomConvexMesh(rng);
    const Plane plane = RandomPlaneThrough(*mesh, rng);
    LogRecorder log;
    const testing::RefResult want = testing::ReferenceCut(*mesh, plane);
    bool cut = false;
    std::string error;
    try {
      cut = cutter.SliceMesh(*mesh, plane);
    } catch (const SliceError& e) {
      error = e.what();
    }
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(cut, want.cut);
    ASSERT_EQ(error, want.error.value_or(""));
    EXPECT_EQ(static_cast<int>(log.lines.size()), want.huh);
    huhs += want.huh;
    if (!error.empty()) {
      ++errors;
      continue;
    }
    if (!cut) continue;
    ++cuts;
    const TempMesh& pos = cutter.PositiveMesh();
    const TempMesh& neg = cutter.NegativeMesh();
    ExpectSameAsReference(pos, want.pos, "positive");
    ExpectSameAsReference(neg, want.neg, "negative");
    EXPECT_TRUE(SameBits(cutter.AddedPairs(), want.pairs));

    // Volumes add up.
    const double whole = MeshVolume(*mesh);
    ASSERT_GT(whole, 0.0);
    EXPECT_NEAR(testing::Volume(pos) + testing::Volume(neg), whole, 1e-4 * whole);
    EXPECT_GT(testing::Volume(pos), -1e-6 * whole);
    EXPECT_GT(testing::Volume(neg), -1e-6 * whole);
    // Every vertex on its own side (rim and cap vertices lie on the plane, within rounding).
    const float tolerance = 1e-4f * (1.0f + glm::length(mesh->bounds().extents) + glm::length(mesh->bounds().center));
    for (const auto& p : pos.vertices) ASSERT_GE(plane.GetDistanceToPoint(p), -tolerance);
    for (const auto& p : neg.vertices) ASSERT_LE(plane.GetDistanceToPoint(p), tolerance);
    // Caps: the last vertices, three per cap triangle, the same count on both sides; each faces
    // away from its half.
    const std::size_t capVertices = 3 * (cutter.FindRealPolygon(cutter.AddedPairs()).size() - 2);
    ASSERT_GE(pos.vertices.size(), capVertices);
    for (std::size_t k = pos.vertices.size() - capVertices; k < pos.vertices.size(); ++k) {
      ASSERT_LE(glm::dot(pos.normals[k], plane.normal), 1e-4f);
      EXPECT_EQ(pos.uvs[k], glm::vec2(0));
    }
    for (std::size_t k = neg.vertices.size() - capVertices; k < neg.vertices.size(); ++k)
      ASSERT_GE(glm::dot(neg.normals[k], plane.normal), -1e-4f);
    // Surface areas: the sum of the triangles' areas.
    EXPECT_NEAR(testing::SumOfAreas(pos), pos.surfacearea, 1e-4 * (1.0 + pos.surfacearea));
  }
  EXPECT_GT(cuts, 380);
  EXPECT_LT(errors, 4);
  EXPECT_LT(huhs, 8);  // a closed outline can still end its walk early when rounding splits a point
  std::printf("%d cuts, %d errors, %d \"Huh?\"\n", cuts, errors, huhs);
}

// Cuts that fail part-way: a plane through a corner of the mesh gives that corner a distance of 0
// (positive), and a crossing measured from it fails ("Line-Plane intersect in wrong direction"),
// often after other crossings. The results then hold, bit for bit, what the literal rules had
// added before the failing triangle.
TEST(SlicingFailedCuts, KeepWhatTheLiteralRulesAddedBeforeTheFailingTriangle) {
  std::mt19937 rng(20261226);
  MeshCutter cutter(256);
  int failures = 0, failuresAfterOtherCrossings = 0;
  for (int round = 0; round < 300; ++round) {
    auto mesh = RandomConvexMesh(rng);
    const auto& vertices = mesh->vertices();
    const glm::vec3 corner = vertices[std::uniform_int_distribution<std::size_t>(0, vertices.size() - 1)(rng)];
    const Plane plane = Plane::FromNormalAndPoint(RandomDirection(rng), corner);
    LogRecorder log;
    const testing::RefResult want = testing::ReferenceCut(*mesh, plane);
    if (!want.error) continue;
    std::string error;
    try {
      cutter.SliceMesh(*mesh, plane);
    } catch (const SliceError& e) {
      error = e.what();
    }
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(error, *want.error);
    ExpectSameAsReference(cutter.PositiveMesh(), want.pos, "positive");
    ExpectSameAsReference(cutter.NegativeMesh(), want.neg, "negative");
    ++failures;
    if (!want.pairs.empty()) ++failuresAfterOtherCrossings;
  }
  EXPECT_GT(failures, 30);
  EXPECT_GT(failuresAfterOtherCrossings, 10);
}

// A tetrahedron with one corner cut off: three crossing triangles share the lone corner. Each
// triangle's indices are rotated so that the lone corner stands first, second or third, and the
// plane is turned so that it lies on either side: every case of finding the lone corner and the
// corners before and after it, against the literal rules.
TEST(SlicingLoneCorner, AtEachPlaceOfItsTriangleAndOnEitherSide) {
  const std::vector<glm::vec3> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::vector<glm::vec3> n(4, glm::vec3(0, 0, 1));
  const std::vector<glm::vec2> uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  const std::vector<int> faces = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};  // outward
  const glm::vec3 direction = glm::normalize(glm::vec3(1, 1.1f, 0.9f));
  MeshCutter cutter(256);
  for (int rotation = 0; rotation < 3; ++rotation) {
    for (const float facing : {1.0f, -1.0f}) {
      SCOPED_TRACE("rotation " + std::to_string(rotation) + (facing > 0 ? ", lone corner negative" : ", lone corner positive"));
      std::vector<int> tris;
      for (std::size_t t = 0; t < faces.size(); t += 3)
        for (int k = 0; k < 3; ++k) tris.push_back(faces[t + static_cast<std::size_t>((k + rotation) % 3)]);
      const auto mesh = testing::MakeMesh(v, n, uv, tris);
      const Plane plane = Plane::FromNormalAndPoint(facing * direction, glm::vec3(0.3f, 0.3f, 0.3f) / 3.0f);
      LogRecorder log;
      ASSERT_NO_FATAL_FAILURE(ExpectCutAsTheLiteralRules(cutter, *mesh, plane));
      // The lone corner's side holds it and one triangle of each crossing; the other side the rest.
      const TempMesh& lone = facing > 0 ? cutter.NegativeMesh() : cutter.PositiveMesh();
      EXPECT_EQ(lone.triangles.size(), 3u * (3 + 1));  // three rim triangles and one cap triangle
    }
  }
}

// A plane near one end of a mesh leaves the other side more triangles than the source has (two for
// each crossing whose lone corner is on the small side), so a cutter with no room yet grows its lists
// in the middle of the triangle pass: what was written before must survive the move.
TEST(SlicingListGrowth, CutsNearOneEndFromAnEmptyCutterMatchTheLiteralRules) {
  struct Case {
    const char* name;
    engine::MeshPtr mesh;
    glm::vec3 normal;
    float offset;  // the plane's distance from the centre, along the normal
  };
  const Case cases[] = {
      {"uv sphere near its lower pole", testing::UvSphere(24, 12), glm::normalize(glm::vec3(0.02f, 1.0f, 0.01f)), -0.41f},
      {"uv sphere near its upper pole", testing::UvSphere(24, 12), glm::normalize(glm::vec3(0.02f, 1.0f, 0.01f)), 0.41f},
      {"icosphere near one side", testing::Icosphere(3), testing::BenchNormal(), 0.44f},
      {"icosphere near the other side", testing::Icosphere(3), testing::BenchNormal(), -0.44f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Plane plane = Plane::FromNormalAndPoint(c.normal, c.mesh->bounds().center + c.normal * c.offset);
    LogRecorder log;
    MeshCutter cutter(0);
    ASSERT_NO_FATAL_FAILURE(ExpectCutAsTheLiteralRules(cutter, *c.mesh, plane));
  }
}

// The benchmark's meshes and plane, against the literal rules.
TEST(SlicingBenchmarkMeshes, SameAsTheLiteralRules) {
  MeshCutter cutter(256);
  const Plane plane(testing::BenchNormal(), 0.0f);
  for (const auto& mesh : {testing::Box(), testing::Cylinder(32), testing::UvSphere(32, 16), testing::Icosphere(5)}) {
    SCOPED_TRACE(mesh->name());
    LogRecorder log;
    ASSERT_NO_FATAL_FAILURE(ExpectCutAsTheLiteralRules(cutter, *mesh, plane));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_NEAR(testing::Volume(cutter.PositiveMesh()) + testing::Volume(cutter.NegativeMesh()), MeshVolume(*mesh),
                1e-5);
  }
  EXPECT_EQ(testing::Cylinder(32)->vertexCount(), 134u);
  EXPECT_EQ(testing::UvSphere(32, 16)->vertexCount(), 561u);
  EXPECT_EQ(testing::Icosphere(5)->triangleCount(), 20480u);
}

}  // namespace
}  // namespace slicing
