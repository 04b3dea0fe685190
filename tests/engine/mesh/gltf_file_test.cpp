// glTF files: side files only from the file's own folder, buffer views inside their buffers, the
// file's own coordinates on request, and writes that never leave half a file.

#include "engine/mesh/gltf.h"

#include <nlohmann/json.hpp>

#include "engine/mesh/mesh_file.h"
#include "mesh_files_fixture.h"

namespace meshtest {
namespace {

using GltfFile = MeshFiles;
using nlohmann::json;

// One triangle (0,0,0) (1,0,0) (0,1,0) with its positions in a buffer of `uri`.
json Triangle(const std::string& uri, std::size_t byteLength = 36) {
  return {{"asset", {{"version", "2.0"}}},
          {"buffers", {{{"uri", uri}, {"byteLength", byteLength}}}},
          {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}}}},
          {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}}}},
          {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}}}};
}

std::string TriangleBytes() {
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  return std::string(reinterpret_cast<const char*>(positions), sizeof positions);
}

TEST_F(GltfFile, ReadsSideFilesInItsFolderAndBelow) {
  Write("parts/triangle.bin", TriangleBytes());
  const auto mesh = engine::LoadGltfMesh(Write("model.gltf", Triangle("parts/triangle.bin").dump()));
  EXPECT_EQ(mesh->vertexCount(), 3u);
}

TEST_F(GltfFile, RefusesSideFilesOutsideItsFolderOrNotRegular) {
  Write("outside.bin", TriangleBytes());
  std::filesystem::create_directories(Path("inner/folder.bin"));
  std::filesystem::create_symlink("/dev/zero", Path("inner/zero.bin"));
  std::filesystem::create_symlink(Path("outside.bin"), Path("inner/escape.bin"));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/etc/passwd", "passwd"},
      {"../outside.bin", "outside the glTF file's folder"},
      {"../../../../../../etc/passwd", "passwd"},
      {"escape.bin", "outside the glTF file's folder"},
      {"folder.bin", "folder"},
      {"zero.bin", "zero.bin"},  // a link to /dev/zero: never read
  };
  for (const auto& [uri, mentions] : cases) {
    try {
      engine::LoadGltfMesh(Write("inner/model.gltf", Triangle(uri).dump()));
      ADD_FAILURE() << "accepted the URI " << uri;
    } catch (const engine::GltfError& error) {
      EXPECT_NE(std::string(error.what()).find(mentions), std::string::npos) << uri << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find("model.gltf"), std::string::npos) << error.what();
    }
  }
}

TEST_F(GltfFile, RefusesABufferViewPastItsBufferEvenWhenUnused) {
  Write("triangle.bin", TriangleBytes());
  json model = Triangle("triangle.bin");
  model["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 24}, {"byteLength", 24}});
  try {
    engine::LoadGltfMesh(Write("model.gltf", model.dump()));
    FAIL() << "accepted";
  } catch (const engine::GltfError& error) {
    EXPECT_NE(std::string(error.what()).find("buffer view 1 runs past the end of its buffer"), std::string::npos) << error.what();
  }
  std::filesystem::create_symlink("/dev/zero", Path("zero.gltf"));
  EXPECT_THROW(engine::LoadGltfMesh(Path("zero.gltf")), engine::GltfError);
}

TEST_F(GltfFile, KeepsTheFilesOwnCoordinatesOnRequest) {
  Write("triangle.bin", TriangleBytes());
  const std::string path = Write("model.gltf", Triangle("triangle.bin").dump());
  const auto game = engine::LoadGltfMesh(path);
  const auto stored = engine::LoadGltfMesh(path, {.firstPrimitiveOnly = true, .toGameSpace = false});
  EXPECT_EQ(game->vertices()[1], glm::vec3(-1, 0, 0)) << "the game's space mirrors x";
  EXPECT_EQ(stored->vertices()[1], glm::vec3(1, 0, 0));
  EXPECT_EQ(stored->GetTriangles(0), (std::vector<int>{0, 1, 2})) << "winding as stored";
  EXPECT_EQ(game->GetTriangles(0), (std::vector<int>{0, 2, 1}));

  // Written as stored, read as stored: the same triangle.
  engine::SaveGltfMesh(*stored, Path("copy.glb"), {.fromGameSpace = false});
  const auto copy = engine::LoadGltfMesh(Path("copy.glb"), {.firstPrimitiveOnly = true, .toGameSpace = false});
  EXPECT_EQ(copy->vertices(), stored->vertices());
  EXPECT_EQ(copy->GetTriangles(0), stored->GetTriangles(0));
}

TEST_F(GltfFile, AFailedWriteLeavesNoHalfFile) {
  Write("triangle.bin", TriangleBytes());
  const auto mesh = engine::LoadGltfMesh(Write("model.gltf", Triangle("triangle.bin").dump()));
  for (const std::string name : {"half.gltf", "half.glb"}) {
    EXPECT_THROW(engine::WriteMeshFile(*mesh, Path("missing/" + name)), engine::MeshFileError) << name;
    const std::string old = Write(name, "old contents");
    OnAFullDisk(8, [&] { EXPECT_THROW(engine::WriteMeshFile(*mesh, Path(name)), engine::MeshFileError) << name; });
    EXPECT_EQ(Read(old), "old contents") << name;
  }
}

}  // namespace
}  // namespace meshtest
