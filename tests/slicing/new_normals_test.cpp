// The normals of the vertices a cut makes: unit length always, also where a piece is too small for
// a flat normal by the 1e-5 rule (small source triangles, and the slivers left where a crossing
// lands on a corner): rim vertices then carry their source triangle's normal, cap vertices the
// cap's facing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "slicing/intersections.h"
#include "slicing/mesh_cutter.h"
#include "slicing/slice_error.h"
#include "support/sample_meshes/sample_meshes.h"

namespace slicing {
namespace {

using testing::MakeMesh;

// An octahedron of radius 1 with smooth unit normals, wound outwards: a plane through four of its
// corners crosses every face on one side exactly at a corner.
engine::MeshPtr Octahedron() {
  const std::vector<glm::vec3> v = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  std::vector<int> t;
  for (int x : {0, 1})
    for (int y : {2, 3})
      for (int z : {4, 5}) {
        const bool flip = ((x == 1) != (y == 3)) != (z == 5);
        t.insert(t.end(), {x, flip ? z : y, flip ? y : z});
      }
  return MakeMesh(v, v, std::vector<glm::vec2>(6, glm::vec2(0)), t, "octahedron");
}

engine::MeshPtr Scaled(const engine::Mesh& mesh, float scale) {
  std::vector<glm::vec3> v;
  for (const auto& p : mesh.vertices()) v.push_back(p * scale);
  return MakeMesh(v, mesh.normals(), mesh.uv(), mesh.GetTriangles(0), "scaled");
}

struct Cut {
  const char* name;
  engine::MeshPtr mesh;
  Plane plane;
};

// Checks every vertex the cut made on one side: unit normals; cap normals (the last ones) exactly
// the cap's facing where the cap triangle is tiny, and facing away from the half in any case.
void ExpectNewNormalsUnit(const TempMesh& half, std::size_t sourceVertices, std::size_t capVertices, const Plane& plane,
                          float facing, const std::string& what) {
  ASSERT_GE(half.vertices.size(), sourceVertices + capVertices) << what;
  for (std::size_t k = sourceVertices; k < half.normals.size(); ++k) {
    EXPECT_NEAR(glm::length(half.normals[k]), 1.0f, 1e-6f) << what << " vertex " << k;
  }
  for (std::size_t k = half.vertices.size() - capVertices; k < half.vertices.size(); ++k)
    EXPECT_GT(glm::dot(half.normals[k], plane.normal) * facing, 0.999f) << what << " cap vertex " << k;
}

TEST(SlicingNewNormals, AreUnitLengthWhereverTheCutLands) {
  const Plane tilted = Plane::FromNormalAndPoint(glm::normalize(glm::vec3(1, 0.3f, 0.2f)), glm::vec3(0));
  const Cut cuts[] = {
      {"unit box", testing::Box(), tilted},
      {"centimetre box", Scaled(*testing::Box(), 0.01f), tilted},
      {"millimetre box", Scaled(*testing::Box(), 0.001f), tilted},
      {"millimetre cylinder", Scaled(*testing::Cylinder(24), 0.002f), tilted},
      {"octahedron through four corners", Octahedron(), Plane(glm::vec3(1, 0, 0), 0.0f)},
      {"millimetre octahedron through four corners", Scaled(*Octahedron(), 0.001f), Plane(glm::vec3(1, 0, 0), 0.0f)},
  };
  MeshCutter cutter(256);
  for (const Cut& cut : cuts) {
    ASSERT_TRUE(cutter.SliceMesh(*cut.mesh, cut.plane)) << cut.name;
    std::size_t posSource = 0;
    for (const auto& p : cut.mesh->vertices()) posSource += cut.plane.GetSide(p);
    const std::size_t negSource = cut.mesh->vertexCount() - posSource;
    const std::size_t capVertices = 3 * (cutter.FindRealPolygon(cutter.AddedPairs()).size() - 2);
    ExpectNewNormalsUnit(cutter.PositiveMesh(), posSource, capVertices, cut.plane, -1.0f,
                         std::string(cut.name) + ", positive");
    ExpectNewNormalsUnit(cutter.NegativeMesh(), negSource, capVertices, cut.plane, 1.0f,
                         std::string(cut.name) + ", negative");
  }
}

TEST(SlicingNewNormals, RimVerticesOfTinyPiecesTakeTheirSourceFace) {
  // A box's rim vertices lie on its faces: at any size their normals are the faces' axes.
  MeshCutter cutter(256);
  const Plane tilted = Plane::FromNormalAndPoint(glm::normalize(glm::vec3(1, 0.3f, 0.2f)), glm::vec3(0));
  for (float scale : {1.0f, 0.001f}) {
    ASSERT_TRUE(cutter.SliceMesh(*Scaled(*testing::Box(), scale), tilted));
    const std::size_t capVertices = 3 * (cutter.FindRealPolygon(cutter.AddedPairs()).size() - 2);
    for (const TempMesh* half : {&cutter.PositiveMesh(), &cutter.NegativeMesh()}) {
      for (std::size_t k = 0; k + capVertices < half->normals.size(); ++k) {
        const glm::vec3 n = glm::abs(half->normals[k]);
        EXPECT_NEAR(std::max({n.x, n.y, n.z}), 1.0f, 1e-6f) << "scale " << scale << " vertex " << k;
      }
    }
  }
  // The octahedron's faces on the negative side are crossed at their corners: the slivers left on
  // the positive side carry those faces' outward normals, (-1, ±1, ±1) / sqrt(3).
  ASSERT_TRUE(cutter.SliceMesh(*Octahedron(), Plane(glm::vec3(1, 0, 0), 0.0f)));
  const TempMesh& pos = cutter.PositiveMesh();
  const std::size_t capVertices = 3 * (cutter.FindRealPolygon(cutter.AddedPairs()).size() - 2);
  for (std::size_t k = 5; k + capVertices < pos.normals.size(); ++k) {
    const glm::vec3 n = pos.normals[k] * std::sqrt(3.0f);
    EXPECT_NEAR(n.x, -1.0f, 1e-5f) << k;
    EXPECT_NEAR(std::abs(n.y), 1.0f, 1e-5f) << k;
    EXPECT_NEAR(std::abs(n.z), 1.0f, 1e-5f) << k;
  }
}

TEST(SlicingNewNormals, OneTriangleSplitAtACornerGivesUnitNormals) {
  // The split on its own (Intersections), as the per-operation interface runs it: the lone corner
  // is negative and the crossing towards corner 1 ends exactly at it, so (P, Xp, N) has no area.
  const std::vector<glm::vec3> v = {{-1, 0, 0}, {0, 0, 0}, {1, 1, 0}};
  const std::vector<glm::vec3> n(3, glm::vec3(0, 0, 1));
  const std::vector<glm::vec2> uv(3, glm::vec2(0));
  const std::vector<int> tris = {0, 1, 2};
  const Plane plane(glm::vec3(1, 0, 0), 0.0f);
  TempMesh pos(8), neg(8);
  for (int i = 0; i < 3; ++i) (plane.GetSide(v[i]) ? pos : neg).AddVertex(v, n, uv, i);
  Intersections intersect;
  std::array<glm::vec3, 2> segment{};
  ASSERT_TRUE(intersect.TrianglePlaneIntersect(v, uv, tris, 0, plane, pos, neg, segment));
  for (const TempMesh* half : {&pos, &neg})
    for (const auto& normal : half->normals) EXPECT_EQ(normal, glm::vec3(0, 0, 1));
}

TEST(SlicingNewNormals, ACapTriangleWithoutAreaFacesAwayFromItsHalf) {
  MeshCutter cutter(256);
  const Plane plane(glm::vec3(0, 0, 1), 0.0f);
  ASSERT_TRUE(cutter.SliceMesh(*testing::Box(), plane));
  const std::vector<glm::vec3> face(3, glm::vec3(0.25f, 0.25f, 0));  // one point three times
  cutter.AddTriangle(face, 0, 1, 2);
  const TempMesh& pos = cutter.PositiveMesh();
  const TempMesh& neg = cutter.NegativeMesh();
  for (std::size_t k = pos.normals.size() - 3; k < pos.normals.size(); ++k) EXPECT_EQ(pos.normals[k], -plane.normal);
  for (std::size_t k = neg.normals.size() - 3; k < neg.normals.size(); ++k) EXPECT_EQ(neg.normals[k], plane.normal);
}

}  // namespace
}  // namespace slicing
