// Normal repair on reading: unusable normals become computed vertex normals, the others unit
// length with their direction kept; and the glTF reader applies it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/mesh/gltf.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/mesh_normals.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Two triangles meeting at a hard edge: vertices 0-2 face +z, vertices 3-5 face +x; vertex 6 is
// in no triangle.
const std::vector<glm::vec3> kPositions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}};
const std::vector<int> kTriangles = {0, 1, 2, 3, 4, 5};

void ExpectNear(const glm::vec3& got, const glm::vec3& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-6f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-6f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-6f) << what;
}

TEST(MeshNormals, EachNormalIsKeptNormalisedOrReplaced) {
  const float big = 3e38f;
  const struct {
    const char* what;
    glm::vec3 normal;  // of vertex 0, which faces +z
    glm::vec3 want;
    std::size_t replaced;
  } cases[] = {
      {"unit", {0, 0, 1}, {0, 0, 1}, 0},
      {"too long", {0, 3, 4}, {0, 0.6f, 0.8f}, 0},
      {"tiny but not zero", {1e-30f, 0, 1e-30f}, {std::sqrt(0.5f), 0, std::sqrt(0.5f)}, 0},
      {"huge, its length beyond float", {big, -big, 0}, {std::sqrt(0.5f), -std::sqrt(0.5f), 0}, 0},
      {"zero", {0, 0, 0}, {0, 0, 1}, 1},
      {"negative zero", {-0.0f, 0, -0.0f}, {0, 0, 1}, 1},
      {"NaN first", {kNaN, 0, 1}, {0, 0, 1}, 1},
      {"NaN among others", {0.5f, kNaN, 1}, {0, 0, 1}, 1},
      {"infinite", {kInf, 0, 0}, {0, 0, 1}, 1},
  };
  for (const auto& c : cases) {
    std::vector<glm::vec3> normals = {c.normal, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_EQ(engine::RepairNormals(kPositions, kTriangles, normals), c.replaced) << c.what;
    ExpectNear(normals[0], c.want, c.what);
    ExpectNear(normals[3], glm::vec3(1, 0, 0), c.what);  // the other side of the hard edge stays
  }
}

TEST(MeshNormals, ComputedNormalsComeFromTheVertexsOwnTriangles) {
  std::vector<glm::vec3> normals(kPositions.size(), glm::vec3(0.0f));
  EXPECT_EQ(engine::RepairNormals(kPositions, kTriangles, normals), kPositions.size());
  // Vertices 0 and 3 share a position across the hard edge, and keep their own faces.
  ExpectNear(normals[0], glm::vec3(0, 0, 1), "front corner");
  ExpectNear(normals[3], glm::vec3(1, 0, 0), "side corner");
  ExpectNear(normals[6], glm::vec3(0, 1, 0), "vertex in no triangle");

  // A vertex shared by a large and a small face leans towards the large one (area weights).
  const std::vector<glm::vec3> p = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, -1}, {0, 1, 0}};
  const std::vector<int> t = {0, 1, 2, 0, 3, 4};
  std::vector<glm::vec3> n(p.size(), glm::vec3(0.0f));
  engine::RepairNormals(p, t, n);
  EXPECT_GT(n[0].z, 0.99f);
  EXPECT_GT(n[0].x, 0.0f);
}

TEST(MeshNormals, TinyAndDegenerateTrianglesStillGiveUnitNormals) {
  // A triangle a nanometre across: single-precision cross products of it underflow thresholds.
  const float s = 1e-9f;
  const std::vector<glm::vec3> p = {{0, 0, 0}, {s, 0, 0}, {0, s, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const std::vector<int> t = {0, 1, 2, 3, 4, 5};
  std::vector<glm::vec3> n(p.size(), glm::vec3(0.0f));
  engine::RepairNormals(p, t, n);
  for (int k = 0; k < 3; ++k) ExpectNear(n[k], glm::vec3(0, 0, 1), "tiny triangle");
  for (int k = 3; k < 6; ++k) ExpectNear(n[k], glm::vec3(0, 1, 0), "collinear triangle");
}

TEST(MeshNormals, AMeshIsRepairedOverAllItsSubMeshes) {
  engine::Mesh mesh("two parts");
  mesh.SetVertices(kPositions);
  mesh.SetSubMeshCount(2);
  mesh.SetTriangles(std::vector<int>{0, 1, 2}, 0);
  mesh.SetTriangles(std::vector<int>{3, 4, 5}, 1);
  mesh.SetNormals(std::vector<glm::vec3>{{0, 0, 2}, {0, 0, 1}, {0, 0, 1}, {0, 0, 0}, {kNaN, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_EQ(engine::RepairNormals(mesh), 2u);
  ExpectNear(mesh.normals()[0], glm::vec3(0, 0, 1), "normalised");
  ExpectNear(mesh.normals()[3], glm::vec3(1, 0, 0), "from sub-mesh 1");
  ExpectNear(mesh.normals()[4], glm::vec3(1, 0, 0), "from sub-mesh 1");

  engine::Mesh bare("no normals");
  bare.SetVertices(kPositions);
  bare.SetTriangles(kTriangles);
  EXPECT_EQ(engine::RepairNormals(bare), kPositions.size());
  ASSERT_EQ(bare.normals().size(), kPositions.size());
  ExpectNear(bare.normals()[4], glm::vec3(1, 0, 0), "computed");
}

// The reader: a zero normal becomes the computed one, and a primitive without normals gets
// computed ones while its neighbour keeps the file's.
TEST(MeshNormals, TheGltfReaderRepairsWhatTheFileHolds) {
  const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1};
  const float normals[] = {0, 0, 0, 0, 0, 5, 0, 0.6f, 0.8f};  // first primitive only: zero, long, unit
  const unsigned short indices[] = {0, 1, 2};
  std::string bytes(reinterpret_cast<const char*>(positions), sizeof positions);
  bytes.append(reinterpret_cast<const char*>(normals), sizeof normals);
  bytes.append(reinterpret_cast<const char*>(indices), sizeof indices);
  const auto folder = std::filesystem::temp_directory_path() / "slicerun_mesh_normals_test";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "parts.bin", std::ios::binary) << bytes;
  using nlohmann::json;
  const json file = {
      {"asset", {{"version", "2.0"}}},
      {"buffers", {{{"uri", "parts.bin"}, {"byteLength", bytes.size()}}}},
      {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
                       {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 36}},
                       {{"buffer", 0}, {"byteOffset", 72}, {"byteLength", 36}},
                       {{"buffer", 0}, {"byteOffset", 108}, {"byteLength", 6}}}},
      {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
                     {{"bufferView", 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
                     {{"bufferView", 2}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
                     {{"bufferView", 3}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
      {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}, {"NORMAL", 2}}}, {"indices", 3}},
                                   {{"attributes", {{"POSITION", 1}}}, {"indices", 3}}}}}}},
  };
  std::ofstream(folder / "parts.gltf") << file.dump();
  json single = file;
  single["meshes"][0]["primitives"].erase(1);
  std::ofstream(folder / "single.gltf") << single.dump();

  // The file's z is the game's z (only x is mirrored); its x-facing triangle faces -x here.
  for (const char* name : {"single.gltf", "parts.gltf"}) {
    const auto mesh = engine::LoadGltfMesh((folder / name).string());
    ExpectNear(mesh->normals()[0], glm::vec3(0, 0, 1), name);           // zero: the face's normal
    ExpectNear(mesh->normals()[1], glm::vec3(0, 0, 1), name);           // long: normalised
    ExpectNear(mesh->normals()[2], glm::vec3(0, 0.6f, 0.8f), name);     // unit: the file's own
  }
  const auto mesh = engine::LoadGltfMesh((folder / "parts.gltf").string());
  ASSERT_EQ(mesh->vertexCount(), 6u);
  for (int k = 3; k < 6; ++k) ExpectNear(mesh->normals()[k], glm::vec3(-1, 0, 0), "primitive without normals");
}

}  // namespace
