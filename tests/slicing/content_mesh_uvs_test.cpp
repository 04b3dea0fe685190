// Content meshes that bring no texture coordinates get planar ones when the game loads them, so
// that the cutter, which interpolates one at every cut edge, can cut them; meshes that bring their
// own keep them exactly.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/type_registry.h"
#include "engine/mesh/gltf.h"
#include "engine/render/render_types.h"
#include "slicing/mesh_cutter.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A tetrahedron spanning x in [-1, 1], y and z in [0, 1], with texture coordinates when `uvs`.
void WriteTetrahedron(const fs::path& file, bool uvs) {
  const float positions[12] = {-1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float coordinates[8] = {0.1f, 0.2f, 0.9f, 0.2f, 0.5f, 0.8f, 0.3f, 0.3f};
  const std::uint32_t indices[12] = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
  std::string bytes(reinterpret_cast<const char*>(positions), sizeof positions);
  bytes.append(reinterpret_cast<const char*>(indices), sizeof indices);
  bytes.append(reinterpret_cast<const char*>(coordinates), sizeof coordinates);
  std::ofstream(file.parent_path() / "tetra.bin", std::ios::binary) << bytes;
  json attributes = {{"POSITION", 0}};
  if (uvs) attributes["TEXCOORD_0"] = 2;
  const json gltf = {
      {"asset", {{"version", "2.0"}}},
      {"buffers", {{{"uri", "tetra.bin"}, {"byteLength", bytes.size()}}}},
      {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 48}},
                       {{"buffer", 0}, {"byteOffset", 48}, {"byteLength", 48}},
                       {{"buffer", 0}, {"byteOffset", 96}, {"byteLength", 32}}}},
      {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"},
                      {"min", {-1, 0, 0}}, {"max", {1, 1, 1}}},
                     {{"bufferView", 1}, {"componentType", 5125}, {"count", 12}, {"type", "SCALAR"}},
                     {{"bufferView", 2}, {"componentType", 5126}, {"count", 4}, {"type", "VEC2"}}}},
      {"meshes", {{{"primitives", {{{"attributes", attributes}, {"indices", 1}}}}}}}};
  std::ofstream(file) << gltf.dump();
}

class ContentMeshUvs : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterRenderTypes(engine::TypeRegistry::Global());
    folder_ = fs::temp_directory_path() / ("slicerun-content-uvs-" + std::to_string(::getpid()));
    fs::create_directories(folder_ / "meshes");
    previous_ = engine::Assets::ContentDirectory();
    engine::Assets::SetContentDirectory(folder_.string());
    engine::Assets::ClearCache();
  }
  void TearDown() override {
    engine::Assets::SetContentDirectory(previous_);
    engine::Assets::ClearCache();
    fs::remove_all(folder_);
  }
  fs::path folder_;
  std::string previous_;
};

TEST_F(ContentMeshUvs, AMeshWithoutTextureCoordinatesGetsPlanarOnesAndCanBeCut) {
  WriteTetrahedron(folder_ / "meshes/bare.gltf", false);
  ASSERT_TRUE(engine::LoadGltfMesh((folder_ / "meshes/bare.gltf").string())->uv().empty());
  const auto mesh = engine::Assets::Load<engine::Mesh>("meshes/bare.gltf");
  ASSERT_EQ(mesh->uv().size(), mesh->vertexCount());
  // Seen along z (the box's thinnest axis after x, 2 wide, and y, z 1 deep each: the first of the
  // thinnest), u runs along x and v along y, each 0 to 1 across the box.
  for (std::size_t i = 0; i < mesh->vertexCount(); ++i) {
    const glm::vec3 p = mesh->vertices()[i];
    EXPECT_FLOAT_EQ(mesh->uv()[i].x, (p.x + 1.0f) / 2.0f) << i;
    EXPECT_FLOAT_EQ(mesh->uv()[i].y, p.y) << i;
  }
  slicing::MeshCutter cutter(256);
  EXPECT_TRUE(cutter.SliceMesh(*mesh, slicing::Plane(glm::vec3(1, 0, 0), 0.25f)));
  EXPECT_FALSE(cutter.PositiveMesh().triangles.empty());
  EXPECT_FALSE(cutter.NegativeMesh().triangles.empty());
}

TEST_F(ContentMeshUvs, AMeshWithTextureCoordinatesKeepsThemExactly) {
  WriteTetrahedron(folder_ / "meshes/mapped.gltf", true);
  const auto asLoaded = engine::LoadGltfMesh((folder_ / "meshes/mapped.gltf").string());
  const auto content = engine::Assets::Load<engine::Mesh>("meshes/mapped.gltf");
  ASSERT_EQ(asLoaded->uv().size(), 4u);
  EXPECT_EQ(content->uv(), asLoaded->uv());
}

}  // namespace
