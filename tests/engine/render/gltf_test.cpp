// glTF meshes: what is written reads back the same, the content models load, and damaged files
// give one error naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdint>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/asset_ref.h"
#include "engine/mesh/gltf.h"
#include "engine/render/primitives.h"
#include "render_test_support.h"

namespace {
using nlohmann::json;

// Exercises glTF saving and loading by writing small files into one temporary folder and reading
// them back with LoadGltfMesh. Except for the content models, a test saves a mesh or builds its
// own bytes and JSON, then checks the loaded mesh or the text of the GltfError. The folder has a
// fixed name and is not emptied between tests or runs, so tests stay apart only by using different
// file names. A buffer's uri is a bare file name, so its .bin has to lie beside the .gltf and be
// written before the load.
std::filesystem::path Folder() {
  const auto folder = std::filesystem::temp_directory_path() / "slicerun_gltf_test";
  std::filesystem::create_directories(folder);
  return folder;
}

TEST(Gltf, WhatIsWrittenReadsBackTheSame) {
  engine::Mesh mesh("Two parts");
  engine::AppendMesh(mesh, *engine::CreateCubeMesh(glm::vec3(1, 2, 3), glm::vec4(1, 0, 0, 1)));
  engine::AppendMesh(mesh, *engine::CreateSphereMesh(0.5f, 6, 8, glm::vec4(0, 0, 1, 0.5f)),
                     glm::mat4(1.0f) * 2.0f);
  mesh.SetSubMeshCount(2);
  // Both shapes still sit in sub-mesh 0 here, the cube's 36 indices first (6 faces x 2 triangles x
  // 3 corners). The copy is taken before the split because the next call replaces the list of
  // sub-mesh 0, and the sphere's indices would be gone with it.
  const std::vector<int> all = mesh.GetTriangles(0);
  mesh.SetTriangles(std::vector<int>(all.begin(), all.begin() + 36), 0);  // the cube
  mesh.SetTriangles(std::vector<int>(all.begin() + 36, all.end()), 1);    // the sphere

  // The text and the binary form have to meet the same expectations, so a difference between the
  // two shows up under the file's name.
  for (const char* name : {"round_trip.gltf", "round_trip.glb"}) {
    const std::string path = (Folder() / name).string();
    engine::SaveGltfMesh(mesh, path);
    const auto loaded = engine::LoadGltfMesh(path);
    // Fatal on a mismatch, because the loop below indexes the loaded arrays up to the source
    // mesh's vertex count.
    ASSERT_EQ(loaded->vertexCount(), mesh.vertexCount()) << name;
    ASSERT_EQ(loaded->subMeshCount(), 2) << name;
    EXPECT_EQ(loaded->GetTriangles(0), mesh.GetTriangles(0)) << name;  // winding kept too
    EXPECT_EQ(loaded->GetTriangles(1), mesh.GetTriangles(1)) << name;
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
      EXPECT_NEAR(glm::distance(loaded->vertices()[i], mesh.vertices()[i]), 0.0f, 1e-6f);
      EXPECT_NEAR(glm::distance(loaded->normals()[i], mesh.normals()[i]), 0.0f, 1e-5f);
      EXPECT_NEAR(glm::distance(loaded->uv()[i], mesh.uv()[i]), 0.0f, 1e-6f);
      // Colours get no tolerance, unlike positions, normals and uv: the sphere's half-transparent
      // alpha must come back exactly as the source mesh holds it.
      EXPECT_EQ(loaded->colors()[i], mesh.colors()[i]);
    }
    EXPECT_EQ(loaded->bounds().min(), mesh.bounds().min());
  }
}

TEST(Gltf, ContentModelsLoadThroughTheAssetLoader) {
  render_test::RegisterOnce();
  for (const char* path : {"meshes/cube.gltf", "meshes/cylinder.gltf", "meshes/sphere.gltf", "meshes/plane.gltf",
                           "meshes/robot.gltf", "meshes/snowman.gltf"}) {
    const auto mesh = engine::Assets::Load<engine::Mesh>(path);
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->triangleCount(), 0u) << path;
    // Colours and normals must run parallel to the vertices, one entry each, so that one index
    // serves all three arrays.
    EXPECT_EQ(mesh->colors().size(), mesh->vertexCount()) << path;
    EXPECT_EQ(mesh->normals().size(), mesh->vertexCount()) << path;
  }
  // The figures stand on y = 0 and are about two units tall.
  const auto robot = engine::Assets::Load<engine::Mesh>("meshes/robot.gltf");
  EXPECT_NEAR(robot->bounds().min().y, 0.0f, 1e-4f);
  EXPECT_GT(robot->bounds().size().y, 1.8f);
}

// glTF is right-handed: +x in the file is -x in the game, and the winding turns with the mirror.
TEST(Gltf, MirrorsXAndTurnsTheWindingOnTheWayIn) {
  // Three corners of three floats take 36 bytes and the three short indices 6 more, 42 in all. The
  // buffer views below repeat this layout by hand (offset 0 length 36, offset 36 length 6), so
  // changing either array means changing those numbers too.
  const float positions[] = {1, 0, 0, 2, 0, 0, 1, 1, 0};
  const unsigned short indices[] = {0, 1, 2};
  std::string bytes(reinterpret_cast<const char*>(positions), sizeof positions);
  bytes.append(reinterpret_cast<const char*>(indices), sizeof indices);
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // loader finds the complete file.
  std::ofstream(Folder() / "triangle.bin", std::ios::binary) << bytes;
  const json file = {
      {"asset", {{"version", "2.0"}}},
      {"buffers", {{{"uri", "triangle.bin"}, {"byteLength", bytes.size()}}}},
      {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
                       {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}}}},
      {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"},
                      {"min", {1, 0, 0}}, {"max", {2, 1, 0}}},
                     {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
      {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}}}}}},
      {"nodes", {{{"mesh", 0}, {"translation", {0, 5, 0}}}}},
      {"scenes", {{{"nodes", {0}}}}},
  };
  std::ofstream(Folder() / "triangle.gltf") << file.dump();
  const auto mesh = engine::LoadGltfMesh((Folder() / "triangle.gltf").string());
  // Corner 1 starts at (2, 0, 0), the node's translation lifts it to (2, 5, 0), and negating x
  // gives (-2, 5, 0).
  EXPECT_EQ(mesh->vertices()[1], glm::vec3(-2, 5, 0));  // node placement applied, then mirrored
  // The vertices keep their order and only the indices change, from 0, 1, 2 to 0, 2, 1. Mirroring
  // a single axis reverses the turning direction of a triangle, so without this swap its front
  // would become its back.
  EXPECT_EQ(mesh->GetTriangles(0), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(mesh->normals().size(), 3u);  // made when the file has none
}

// Each damaged file is one GltfError naming the file; none crashes.
TEST(Gltf, DamagedFilesGiveOneErrorNamingTheFile) {
  const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const unsigned short indices[] = {0, 1, 2};
  std::string bytes(reinterpret_cast<const char*>(positions), sizeof positions);
  bytes.append(reinterpret_cast<const char*>(indices), sizeof indices);
  std::ofstream(Folder() / "good.bin", std::ios::binary) << bytes;
  // Index 7 points past the three vertices. The bytes have the same layout and length as good.bin,
  // so the case that uses them swaps just the uri and every size in the JSON stays true.
  const unsigned short badIndices[] = {0, 1, 7};
  std::string badBytes(reinterpret_cast<const char*>(positions), sizeof positions);
  badBytes.append(reinterpret_cast<const char*>(badIndices), sizeof badIndices);
  std::ofstream(Folder() / "bad_index.bin", std::ios::binary) << badBytes;
  const json good = {
      {"asset", {{"version", "2.0"}}},
      {"buffers", {{{"uri", "good.bin"}, {"byteLength", bytes.size()}}}},
      {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
                       {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}}}},
      {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"},
                      {"min", {0, 0, 0}}, {"max", {1, 1, 0}}},
                     {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
      {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}}}}}},
      {"nodes", {{{"mesh", 0}}}},
      {"scenes", {{{"nodes", {0}}}}},
  };
  const std::string goodPath = (Folder() / "good.gltf").string();
  std::ofstream(goodPath) << good.dump();
  // The undamaged file must load first; otherwise the refusals below could come from a mistake in
  // the base JSON instead of the damage.
  EXPECT_EQ(engine::LoadGltfMesh(goodPath)->triangleCount(), 1u);

  // The sizes behind some rows: two indices cannot make a triangle; 30 positions need 30 x 12 =
  // 360 bytes where the view has 36; a view of 400 bytes exceeds the 42-byte buffer. Integer
  // positions are as wide as floats, so no size check would notice them and the component type
  // itself has to be tested. With both counts at zero, the complaint about the vertices is the one
  // expected.
  const struct {
    const char* name;
    // Edits the JSON in place, so it must be handed a copy of the good file.
    std::function<void(json&)> damage;
    const char* expected;  // part of the message
  } cases[] = {
      {"index_out_of_range", [](json& f) { f["buffers"][0]["uri"] = "bad_index.bin"; }, "index 7 is outside"},
      {"partial_triangle", [](json& f) { f["accessors"][1]["count"] = 2; }, "not a whole number of triangles"},
      {"accessor_past_view", [](json& f) { f["accessors"][0]["count"] = 30; }, "bytes but its buffer view holds"},
      {"view_past_buffer", [](json& f) { f["bufferViews"][0]["byteLength"] = 400; }, ""},
      {"no_position", [](json& f) { f["meshes"][0]["primitives"][0]["attributes"] = {{"NORMAL", 0}}; }, "POSITION"},
      {"lines", [](json& f) { f["meshes"][0]["primitives"][0]["mode"] = 1; }, "not a triangle list"},
      {"missing_accessor", [](json& f) { f["meshes"][0]["primitives"][0]["indices"] = 9; }, ""},
      {"missing_mesh", [](json& f) { f["nodes"][0]["mesh"] = 4; }, ""},
      {"cyclic_nodes", [](json& f) { f["nodes"][0]["children"] = {0}; }, ""},
      {"int_positions", [](json& f) { f["accessors"][0]["componentType"] = 5125; }, "POSITION must be three floats"},
      {"no_vertices", [](json& f) { f["accessors"][0]["count"] = 0; }, "POSITION has no vertices"},
      {"no_vertices_nor_indices", [](json& f) { f["accessors"][0]["count"] = 0; f["accessors"][1]["count"] = 0; },
       "POSITION has no vertices"},
      {"no_indices", [](json& f) { f["accessors"][1]["count"] = 0; }, "indices hold no triangle"},
      {"normals_short_of_positions",
       [](json& f) {
         // The new accessor becomes number 2, after positions and indices. It reads two vec3 from
         // the position view, 24 of its 36 bytes, so it fits the view and is wrong only in having
         // fewer entries than the three vertices.
         f["accessors"].push_back({{"bufferView", 0}, {"componentType", 5126}, {"count", 2}, {"type", "VEC3"}});
         f["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 2;
       },
       "NORMAL must be one vec3 per vertex"},
      {"missing_buffer_file", [](json& f) { f["buffers"][0]["uri"] = "absent.bin"; }, ""},
      {"no_meshes", [](json& f) { f.erase("meshes"); f.erase("nodes"); f["scenes"][0]["nodes"] = json::array(); },
       "holds no mesh"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps one damage from carrying over into the next.
    json file = good;
    c.damage(file);
    const std::string path = (Folder() / (std::string(c.name) + ".gltf")).string();
    std::ofstream(path) << file.dump();
    try {
      // A load that returns is reported without stopping the loop. An exception of another type is
      // not caught here; it ends the test as a failure and the remaining cases do not run.
      engine::LoadGltfMesh(path);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const engine::GltfError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(path), std::string::npos) << c.name << ": " << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
    }
  }

  // Not JSON, empty, a truncated binary file, and no file at all.
  const struct {
    const char* name;
    // Built from a C string, so it ends at the first zero byte: the truncated binary file gets the
    // four letters and the byte 2, five bytes in all, less than a complete header.
    std::string text;
  } raw[] = {{"not_json.gltf", "{ \"asset\": "}, {"empty.gltf", ""}, {"truncated.glb", "glTF\x02\0\0\0"},
             {"absent.gltf", ""}};
  for (const auto& r : raw) {
    const std::string path = (Folder() / r.name).string();
    // The folder outlives a run, so a leftover file is removed first; the absent case depends on
    // nothing being there, and its text is not written.
    std::filesystem::remove(path);
    if (std::string(r.name) != "absent.gltf") std::ofstream(path, std::ios::binary) << r.text;
    EXPECT_THROW(
        {
          try {
            engine::LoadGltfMesh(path);
          } catch (const engine::GltfError& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
            // EXPECT_THROW looks only at the exception's type, so the message is checked inside
            // and the error is then passed on for the macro to see.
            throw;
          }
        },
        engine::GltfError)
        << r.name;
  }
}

}  // namespace

namespace {

// An accessor count so large that count x stride wraps around to a few bytes must be refused,
// not read past the end of its buffer.
TEST(Gltf, AHugeAccessorCountIsRefusedNotRead) {
  const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::string bytes(reinterpret_cast<const char*>(positions), sizeof positions);
  std::ofstream(Folder() / "huge_count.bin", std::ios::binary) << bytes;
  // 2^62 x 12 is 3 x 2^64, which vanishes in 64 bits and leaves 2 x 12 = 24. Adding the last
  // element's 12 bytes gives 36, exactly the view's length, so a check done with wrapping
  // arithmetic would let this count through.
  const std::uint64_t wrapping = (std::uint64_t{1} << 62) + 3;  // (count - 1) x 12 wraps to 24
  const json file = {
      {"asset", {{"version", "2.0"}}},
      {"buffers", {{{"uri", "huge_count.bin"}, {"byteLength", bytes.size()}}}},
      {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}}}},
      {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", wrapping}, {"type", "VEC3"},
                      {"min", {0, 0, 0}}, {"max", {1, 1, 0}}}}},
      {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}}},
      {"nodes", {{{"mesh", 0}}}},
      {"scenes", {{{"nodes", {0}}}}},
  };
  const std::string path = (Folder() / "huge_count.gltf").string();
  std::ofstream(path) << file.dump();
  try {
    engine::LoadGltfMesh(path);
    ADD_FAILURE() << "a count of " << wrapping << " elements in 36 bytes was accepted";
  } catch (const engine::GltfError& error) {
    // The wording is the same as for an ordinary accessor that runs past its view, such as the
    // count of 30 above.
    EXPECT_NE(std::string(error.what()).find("bytes but its buffer view holds"), std::string::npos) << error.what();
  }
}

}  // namespace

namespace {

// Nodes that each list the next one twice as a child: a tree-shaped file would place the mesh
// once, this one 2^16 times (and a deeper one forever); it must be refused.
TEST(Gltf, ANodeSharedByTwoParentsIsRefused) {
  const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::string bytes(reinterpret_cast<const char*>(positions), sizeof positions);
  std::ofstream(Folder() / "shared_nodes.bin", std::ios::binary) << bytes;
  constexpr int kLevels = 16;
  json nodes = json::array();
  // Node i names node i + 1 twice, so the number of paths doubles at each of the 16 levels: 2, 4,
  // 8 and so on up to 65536. No node is its own ancestor, so looking only for cycles would not
  // catch this.
  for (int i = 0; i < kLevels; ++i) nodes.push_back({{"children", {i + 1, i + 1}}});
  // Pushed last so that it gets index 16, the child that node 15 refers to.
  nodes.push_back({{"mesh", 0}});
  const json file = {
      {"asset", {{"version", "2.0"}}},
      {"buffers", {{{"uri", "shared_nodes.bin"}, {"byteLength", bytes.size()}}}},
      {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}}}},
      {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"},
                      {"min", {0, 0, 0}}, {"max", {1, 1, 0}}}}},
      {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}}},
      {"nodes", nodes},
      {"scenes", {{{"nodes", {0}}}}},
  };
  const std::string path = (Folder() / "shared_nodes.gltf").string();
  std::ofstream(path) << file.dump();
  try {
    const auto mesh = engine::LoadGltfMesh(path);
    ADD_FAILURE() << "accepted, with " << mesh->subMeshCount() << " sub-meshes";
  } catch (const engine::GltfError& error) {
    EXPECT_NE(std::string(error.what()).find("reached twice"), std::string::npos) << error.what();
  }
}

}  // namespace
