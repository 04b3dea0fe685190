// glTF files: side files only from the file's own folder, buffer views inside their buffers, the
// file's own coordinates on request, and writes that never leave half a file.

#include "engine/mesh/gltf.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <optional>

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

// A GLB file of the triangle with its positions in the BIN chunk; each length of the container
// may be set to a lie.
struct GlbLengths {
  std::optional<std::uint32_t> total = std::nullopt, jsonChunk = std::nullopt, binChunk = std::nullopt;
  std::size_t binBytes = 36;  // of the 36 that the BIN chunk should hold
  bool withBinChunk = true;
  std::string after = "";  // bytes after the chunks (counted in the total)
};
std::string Glb(const std::string& modelText, const GlbLengths& lengths = {}) {
  std::string chunkJson = modelText;
  chunkJson.resize((chunkJson.size() + 3) / 4 * 4, ' ');
  auto word = [](std::uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
  const std::string bin = TriangleBytes().substr(0, lengths.binBytes);
  const std::string binPart = lengths.withBinChunk ? word(lengths.binChunk.value_or(36)) + std::string("BIN\0", 4) + bin : "";
  const std::size_t total = 12 + 8 + chunkJson.size() + binPart.size() + lengths.after.size();
  return "glTF" + word(2) + word(lengths.total.value_or(static_cast<std::uint32_t>(total))) +
         word(lengths.jsonChunk.value_or(static_cast<std::uint32_t>(chunkJson.size()))) + "JSON" + chunkJson + binPart + lengths.after;
}
std::string BinaryTriangle() {
  json model = Triangle("");
  model["buffers"][0].erase("uri");
  return model.dump();
}

// tinygltf reads chunk lengths as they stand: each lie must be caught before it parses, naming
// what does not fit (the sanitizer build sees any read past the file's bytes).
TEST_F(GltfFile, RefusesGlbChunksWhoseLengthsDoNotFitTheFile) {
  ASSERT_EQ(engine::LoadGltfMesh(Write("good.glb", Glb(BinaryTriangle())))->vertexCount(), 3u);
  const std::string whole = Glb(BinaryTriangle());
  struct Case {
    const char* name;
    std::string bytes;
    const char* mentions;
  };
  const std::vector<Case> cases = {
      {"bin-short.glb", Glb(BinaryTriangle(), {.binBytes = 28}), "its BIN chunk says 36 bytes, 28 follow its header"},
      {"cut.glb", whole.substr(0, whole.size() - 8), "its GLB header says"},
      {"total-short.glb", Glb(BinaryTriangle(), {.total = 40}), "its GLB header says 40 bytes"},
      {"json-long.glb", Glb(BinaryTriangle(), {.jsonChunk = 100000}), "its JSON chunk says 100000 bytes"},
      {"json-empty.glb", Glb(BinaryTriangle(), {.jsonChunk = 0}), "its JSON chunk is empty"},
      {"bin-huge.glb", Glb(BinaryTriangle(), {.binChunk = 0xFFFFFFF0u}), "its BIN chunk says 4294967280 bytes"},
      {"no-bin-header.glb", Glb(BinaryTriangle(), {.withBinChunk = false, .after = "1234"}), "too few for a chunk header"},
      {"header-only.glb", whole.substr(0, 8), "too short for a GLB header"},
      {"version.glb", "glTF" + std::string("\1\0\0\0", 4) + whole.substr(8), "GLB version 1"},
      {"deep.glb", Glb(BinaryTriangle().insert(1, "\"extras\": " + std::string(100000, '[') + std::string(100000, ']') + ",")),
       "nests lists and objects more than 128 levels deep"},
  };
  for (const Case& c : cases) {
    try {
      engine::LoadGltfMesh(Write(c.name, c.bytes));
      ADD_FAILURE() << c.name << " was read";
    } catch (const engine::GltfError& error) {
      EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << c.name << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find(c.name), std::string::npos) << error.what();
    }
  }
}

// "extras" may hold any JSON, and tinygltf copies it by recursion: a text nested 100000 deep is
// refused before it is parsed.
TEST_F(GltfFile, RefusesJsonNestedTooDeep) {
  Write("triangle.bin", TriangleBytes());
  std::string text = Triangle("triangle.bin").dump();
  std::string deep = "\"extras\": ";
  for (int i = 0; i < 100000; ++i) deep += "{\"a\": ";
  deep += "1" + std::string(100000, '}') + ",";
  text.insert(1, deep);
  try {
    engine::LoadGltfMesh(Write("deep.gltf", text));
    FAIL() << "read";
  } catch (const engine::GltfError& error) {
    EXPECT_NE(std::string(error.what()).find("nests lists and objects more than 128 levels deep"), std::string::npos) << error.what();
  }
}

// A side file that is a pipe would make tinygltf's own "does it exist?" wait for a writer, inside
// the folder or outside it: both are refused without waiting.
TEST_F(GltfFile, RefusesSideFilesThatArePipesWithoutWaiting) {
  std::filesystem::create_directories(Path("inner"));
  ASSERT_EQ(::mkfifo(Path("inner/pipe.bin").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(Path("pipe.bin").c_str(), 0600), 0);
  for (const auto& [uri, mentions] : std::vector<std::pair<std::string, std::string>>{
           {"pipe.bin", "not a regular file"}, {"../pipe.bin", "outside the glTF file's folder"}}) {
    const std::string file = Write("inner/model.gltf", Triangle(uri).dump());
    auto load = std::async(std::launch::async, [file] {
      try {
        engine::LoadGltfMesh(file);
        return std::string("read");
      } catch (const engine::GltfError& error) {
        return std::string(error.what());
      }
    });
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      std::ofstream(Path("inner/pipe.bin")).close();  // lets a waiting reader go on, so the test can end
      std::ofstream(Path("pipe.bin")).close();
      FAIL() << uri << ": the load waited";
    }
    const std::string message = load.get();
    EXPECT_NE(message.find(mentions), std::string::npos) << uri << ": " << message;
  }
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
