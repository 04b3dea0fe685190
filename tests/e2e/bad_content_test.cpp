// Damaged content through the real program: each case copies content/ to a folder of its own,
// damages one file, and starts the headless game on the copy with --content-dir. The game must
// stop with one line on standard error naming the damaged file and what in it is wrong, and exit
// code 1: never a crash, never a hang, never a run that plays on as if nothing were wrong.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What a case does to its file (given with the content folder it is in).
using Damage = std::function<void(const fs::path& content, const fs::path& file)>;

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}
// A damage of the file's text.
Damage OnText(std::function<std::string(const std::string&)> change) {
  return [change](const fs::path&, const fs::path& file) { WriteText(file, change(e2e::ReadFile(file))); };
}

Damage Remove() {
  return [](const fs::path&, const fs::path& file) { fs::remove(file); };
}
Damage CutInHalf() {
  return OnText([](const std::string& text) { return text.substr(0, text.size() / 2); });
}
std::string ReplacedIn(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "the content no longer holds " << from << ": pick another spot to damage";
    return text;
  }
  return text.substr(0, at) + to + text.substr(at + from.size());
}
Damage Replace(std::string from, std::string to) {
  return OnText([from, to](const std::string& text) { return ReplacedIn(text, from, to); });
}
Damage EditJson(std::function<void(json&)> edit) {
  return OnText([edit](const std::string& text) {
    json document = json::parse(text);
    edit(document);
    return document.dump();
  });
}
// The file becomes a link to /dev/zero: a read of it would never end.
Damage LinkToDevZero() {
  return [](const fs::path&, const fs::path& file) {
    fs::remove(file);
    fs::create_symlink("/dev/zero", file);
  };
}
// The file becomes a pipe that nothing writes into: opening it to read would wait for ever.
Damage Pipe() {
  return [](const fs::path&, const fs::path& file) {
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  };
}
// Lists nested `levels` deep: "[[[...]]]".
std::string Nested(int levels) { return std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']'); }
// A level whose first child holds `levels` children, each inside the one before.
std::string NestedChildren(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text;
}
// The glTF file's buffer moves to a side file `uri` (relative to the file's folder) that is a pipe.
Damage BufferInAPipe(std::string uri) {
  return [uri](const fs::path&, const fs::path& file) {
    json gltf = json::parse(e2e::ReadFile(file));
    gltf["buffers"][0]["uri"] = uri;
    WriteText(file, gltf.dump());
    ASSERT_EQ(::mkfifo((file.parent_path() / uri).c_str(), 0600), 0);
  };
}
// One triangle as a GLB file whose BIN chunk holds `binBytes` of the 36 bytes its header says.
std::string GlbWithShortBinChunk(std::size_t binBytes) {
  std::string chunkJson = json{{"asset", {{"version", "2.0"}}},
                               {"buffers", {{{"byteLength", 36}}}},
                               {"bufferViews", {{{"buffer", 0}, {"byteLength", 36}}}},
                               {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}}}},
                               {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}}}}
                              .dump();
  chunkJson.resize((chunkJson.size() + 3) / 4 * 4, ' ');
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  auto word = [](std::uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
  const std::string bin(reinterpret_cast<const char*>(positions), binBytes);
  const std::size_t total = 12 + 8 + chunkJson.size() + 8 + bin.size();
  return "glTF" + word(2) + word(static_cast<std::uint32_t>(total)) + word(static_cast<std::uint32_t>(chunkJson.size())) +
         "JSON" + chunkJson + word(36) + std::string("BIN\0", 4) + bin;
}
// The prefab of build items takes its mesh from a GLB file of this text.
Damage BuildItemMeshIs(std::string glb) {
  return [glb](const fs::path& content, const fs::path& file) {
    WriteText(content / "meshes/item.glb", glb);
    WriteText(file, ReplacedIn(e2e::ReadFile(file), "meshes/cube.gltf", "meshes/item.glb"));
  };
}
// Prefabs fan0 ... fan29, each holding ten copies of the next, in place of the play scene's prefab
// tweak2.json: copied out they would be 10^30 objects.
Damage PrefabsThatMultiply() {
  return [](const fs::path& content, const fs::path& file) {
    for (int i = 0; i < 30; ++i) {
      std::string children;
      for (int copy = 0; copy < 10; ++copy)
        children += std::string(copy ? ", " : "") +
                    (i < 29 ? R"({"prefab": "prefabs/fan)" + std::to_string(i + 1) + R"(.json"})" : R"({"name": "Leaf"})");
      WriteText(content / ("prefabs/fan" + std::to_string(i) + ".json"), R"({"name": "Fan", "children": [)" + children + "]}");
    }
    WriteText(file, ReplacedIn(e2e::ReadFile(file), "prefabs/tweak2.json", "prefabs/fan0.json"));
  };
}

// The accessor of attribute `name` of the first primitive of a glTF file.
json& Accessor(json& gltf, const char* name) {
  return gltf["accessors"][gltf["meshes"][0]["primitives"][0]["attributes"][name].get<std::size_t>()];
}

struct Case {
  const char* name;
  std::string file;  // relative to the content folder
  Damage damage;
  std::vector<std::string> mentions;  // besides the file's name
  const char* mode = "runner";
  // A problem a component finds in its fields names the component, its object and the field; the
  // file its object came from is not known there.
  bool namesTheFile = true;
};

Damage SetLevelSetterField(const char* field, json value) {
  return EditJson([field, value](json& prefab) { prefab["components"][0]["fields"][field] = value; });
}

std::vector<Case> Cases() {
  return {
      {"a missing scene", "scenes/play.json", Remove(), {"cannot open the file"}},
      {"a missing prefab", "prefabs/tweak.json", Remove(), {"cannot open the file"}},
      {"a missing mesh", "meshes/runner.gltf", Remove(), {"MeshFilter.sharedMesh", "cannot be read"}},
      {"a missing sound", "sounds/stack_up.wav", Remove(), {"AudioManager.stackUpSound", "cannot be read"}},
      {"a truncated scene", "scenes/play.json", CutInHalf(), {"not valid JSON"}},
      {"a truncated prefab", "prefabs/collectables/build_item.json", CutInHalf(), {"not valid JSON"}},
      {"a truncated material", "materials/ground.json", CutInHalf(), {"MeshRenderer.sharedMaterials[0]", "not valid JSON"}},
      {"a truncated sound", "sounds/stack_up.wav", OnText([](const std::string& text) { return text.substr(0, 30); }),
       {"AudioManager.stackUpSound", "not a WAV file"}},
      {"a truncated build list", "scenes/build.json", CutInHalf(), {"not valid JSON"}},
      {"a text where a number belongs", "scenes/play.json", Replace("\"fieldOfView\": 60", "\"fieldOfView\": \"sixty\""),
       {"Main Camera", "Camera.fieldOfView", "expected a number"}},
      {"a material colour that is no colour", "materials/ground.json",
       EditJson([](json& m) { m["color"] = "grey"; }), {"\"color\" must be a list of 3 or 4 numbers"}},
      {"a prefab that is a list", "prefabs/tweak2.json", OnText([](const std::string&) { return std::string("[1, 2]"); }),
       {"a prefab file holds one object"}},
      {"an unknown component", "scenes/play.json", Replace("{\"type\": \"Light\"", "{\"type\": \"Lamp\""),
       {"Directional Light", "unknown component type \"Lamp\""}},
      {"an unknown field", "scenes/play.json", Replace("\"fieldOfView\": 60", "\"fieldOfVue\": 60"),
       {"Camera.fieldOfVue", "unknown field"}},
      {"a reference to no object", "scenes/play.json", Replace("\"target\": {\"ref\": \"runner\"}", "\"target\": {\"ref\": \"runnerX\"}"),
       {"CameraFollow.target", "no object with id \"runnerX\""}},
      {"a reference to no prefab", "scenes/play.json", Replace("prefabs/tweak2.json", "prefabs/tweak3.json"),
       {"prefabs/tweak3.json", "cannot open the file"}},
      {"a mesh with no vertices", "meshes/cube.gltf",
       EditJson([](json& gltf) {
         for (json& accessor : gltf["accessors"]) accessor["count"] = 0;
       }),
       {"MeshFilter.sharedMesh", "POSITION has no vertices"}},
      {"a glTF with fewer normals than positions", "meshes/runner.gltf",
       EditJson([](json& gltf) { Accessor(gltf, "NORMAL")["count"] = Accessor(gltf, "POSITION")["count"].get<int>() - 1; }),
       {"MeshFilter.sharedMesh", "NORMAL must be one vec3 per vertex"}},
      {"a glTF with fewer texture coordinates than positions", "meshes/cube.gltf",
       EditJson([](json& gltf) { Accessor(gltf, "TEXCOORD_0")["count"] = 12; }),
       {"MeshFilter.sharedMesh", "TEXCOORD_0 must be one vec2 per vertex"}},
      {"too few ball-sorting records", "levels/ballsort/levels.json",
       EditJson([](json& levels) { levels["levelInfo"].erase(levels["levelInfo"].begin() + 5, levels["levelInfo"].end()); }),
       {"levelInfo", "holds 5 records"}, "ballsort"},
      {"a ball-sorting record of the wrong type", "levels/ballsort/levels.json",
       EditJson([](json& levels) { levels["levelInfo"][3]["ballCount"] = "ten"; }),
       {"levelInfo[3].ballCount", "expected a whole number"}, "ballsort"},
      {"a missing ball-sorting table", "levels/ballsort/levels.json", Remove(), {"LevelData.levels", "cannot open"},
       "ballsort"},
      {"a build list without the play scene", "scenes/build.json",
       EditJson([](json& list) { list["scenes"] = {"scenes/boot.json"}; }), {"'scenes'", "the runner mode plays scene 1"}},
      {"a build list without the ball-sorting scene", "scenes/build.json",
       EditJson([](json& list) { list["scenes"] = {"scenes/boot.json", "scenes/play.json"}; }),
       {"'scenes'", "the ballsort mode plays scene 2"}, "ballsort"},
      // Files that are no regular files: refused unopened, never read without end or waited on.
      {"a scene that is a pipe", "scenes/play.json", Pipe(), {"not a regular file"}},
      {"a prefab that is a link to /dev/zero", "prefabs/tweak.json", LinkToDevZero(), {"not a regular file"}},
      {"a sound that is a pipe", "sounds/stack_up.wav", Pipe(), {"AudioManager.stackUpSound", "not a regular file"}},
      {"a shader that is a link to /dev/zero", "shaders/standard.glsl", LinkToDevZero(), {"not a regular file"}},
      {"a glTF buffer that is a pipe", "meshes/cube.gltf", BufferInAPipe("cube.bin"),
       {"MeshFilter.sharedMesh", "cube.bin", "not a regular file"}},
      {"a glTF buffer that is a pipe outside the mesh's folder", "meshes/cube.gltf", BufferInAPipe("../cube.bin"),
       {"MeshFilter.sharedMesh", "cube.bin", "points outside the glTF file's folder"}},
      // Lengths and depths that readers would trust.
      {"a GLB whose BIN chunk is shorter than its header says", "prefabs/collectables/build_item.json",
       BuildItemMeshIs(GlbWithShortBinChunk(28)), {"meshes/item.glb", "its BIN chunk says 36 bytes, 28 follow"}},
      {"glTF extras nested 100000 deep", "meshes/cube.gltf", Replace("{\n  \"accessors\"", "{\"extras\": " + Nested(100000) + ", \"accessors\""),
       {"MeshFilter.sharedMesh", "nests lists and objects more than 128 levels deep"}},
      {"a level with 20000 nested children", "levels/level0.json", Replace("\"children\": [", "\"children\": [" + NestedChildren(20000) + ", "),
       {"nests lists and objects more than 128 levels deep"}},
      {"prefabs that multiply", "scenes/play.json", PrefabsThatMultiply(),
       {"would build more than 100000 objects", "prefabs/fan0.json -> prefabs/fan1.json -> prefabs/fan2.json"}},
      // References that leave the content folder.
      {"a prefab by absolute path", "scenes/play.json", Replace("prefabs/tweak2.json", "/etc/passwd"),
       {"field 'prefab'", "'/etc/passwd' is an absolute path"}},
      {"a prefab that climbs out of the content folder", "scenes/play.json",
       Replace("prefabs/tweak2.json", "prefabs/../../../../../../../etc/passwd"), {"field 'prefab'", "climbs out of the content folder"}},
      {"a mesh by absolute path", "prefabs/collectables/build_item.json",
       [](const fs::path& content, const fs::path& file) {
         WriteText(file, ReplacedIn(e2e::ReadFile(file), "meshes/cube.gltf", (content / "meshes/cube.gltf").string()));
       },
       {"MeshFilter.sharedMesh", "is an absolute path"}},
      {"a sound that climbs out of the content folder", "prefabs/audio_manager.json",
       Replace("sounds/stack_up.wav", "sounds/../../sounds/stack_up.wav"), {"AudioManager.stackUpSound", "climbs out of the content folder"}},
      {"a material's shader by absolute path", "materials/ground.json", EditJson([](json& m) { m["shader"] = "/etc/passwd"; }),
       {"\"shader\"", "'/etc/passwd' is an absolute path"}},
      {"no level templates after the first", "prefabs/level_setter.json", SetLevelSetterField("levels", json::array()),
       {"LevelSetter", "levels is empty"}, "runner", false},
      {"no figures", "prefabs/level_setter.json", SetLevelSetterField("characterList", json::array()),
       {"LevelSetter", "characterList is empty"}, "runner", false},
      {"a first pass longer than the figure list", "prefabs/level_setter.json",
       SetLevelSetterField("firstTimeOnlyCharacterCount", 1000000000),
       {"LevelSetter", "firstTimeOnlyCharacterCount 1000000000"}, "runner", false},
      {"a negative first pass", "prefabs/level_setter.json", SetLevelSetterField("firstTimeOnlyCharacterCount", -10),
       {"LevelSetter", "firstTimeOnlyCharacterCount -10"}, "runner", false},
      {"a model of no pieces", "prefabs/build_manager.json",
       EditJson([](json& prefab) {
         for (json& component : prefab["components"])
           if (component["type"] == "BuildManager") component["fields"]["count"] = 0;
       }),
       {"BuildManager", "count is 0"}, "runner", false},
  };
}

TEST(BadContent, EachDamagedFileStopsTheGameWithOneLineNamingItAndWhatIsWrong) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    e2e::TestFolder folder("bad-content");
    const fs::path content = folder / "content";
    fs::copy(SLICERUN_CONTENT, content, fs::copy_options::recursive);
    const fs::path damaged = content / c.file;
    ASSERT_TRUE(fs::is_regular_file(damaged)) << c.file;
    c.damage(content, damaged);

    // A run that missed the damage plays on to its frame limit and ends with 0.
    e2e::GameProcess game({"--headless", "--autoplay", "--frames", "600", "--mode", c.mode, "--content-dir",
                           content.string(), "--data-dir", (folder / "data").string()},
                          folder.path());
    if (!e2e::WaitFor([&] { return game.Ended(); }, 120.0)) {
      ADD_FAILURE() << "the game still runs after two minutes: " << game.Stderr().substr(0, 800);
      continue;  // the process is killed as it goes
    }
    const int status = game.Wait();
    const std::string error = game.Stderr();
    const std::string shown = error.substr(0, 800);  // a run that played on logs a lot
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << shown;
    EXPECT_EQ(WEXITSTATUS(status), 1) << shown;  // the exit code of damaged content
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << shown;
    EXPECT_EQ(error.rfind("slicerun: ", 0), 0u) << shown;
    if (c.namesTheFile) {
      EXPECT_NE(error.find(c.file), std::string::npos) << shown;
    }
    for (const std::string& mention : c.mentions) EXPECT_NE(error.find(mention), std::string::npos) << mention << " in " << shown;
  }
}

}  // namespace

namespace {

// The cutter needs a texture coordinate at every vertex; a content mesh without any gets planar
// ones, so the level plays as with the mesh's own: same cuts, same pieces, same score.
TEST(BadContent, ItemsWhoseMeshHasNoTextureCoordinatesAreCutAsTheOthers) {
  e2e::TestFolder folder("no-uvs");
  const fs::path content = folder / "content";
  fs::copy(SLICERUN_CONTENT, content, fs::copy_options::recursive);
  EditJson([](json& gltf) {
    for (json& mesh : gltf["meshes"])
      for (json& primitive : mesh["primitives"]) primitive["attributes"].erase("TEXCOORD_0");
  })(content, content / "meshes/cube.gltf");

  std::vector<json> reports;
  for (const fs::path& used : {fs::path(SLICERUN_CONTENT), content}) {
    const std::string name = used == content ? "without" : "with";
    e2e::GameProcess game({"--headless", "--autoplay", "--levels", "1", "--seed", "1", "--content-dir", used.string(),
                           "--data-dir", (folder / ("data-" + name)).string(), "--report",
                           (folder / (name + ".jsonl")).string()},
                          folder.path());
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << game.Stderr().substr(0, 800);
    EXPECT_EQ(game.Stderr().find("Index was outside the bounds"), std::string::npos) << game.Stderr().substr(0, 800);
    const std::vector<json> lines = e2e::ReadReport(folder / (name + ".jsonl"));
    ASSERT_EQ(lines.size(), 1u);
    reports.push_back(lines[0]);
  }
  EXPECT_GT(reports[0]["cuts"].get<int>(), 0);
  for (const char* key : {"won", "score", "cuts", "pieces_built", "pieces_lost", "leg_pieces", "multiplier", "final"})
    EXPECT_EQ(reports[1][key], reports[0][key]) << key;
}

}  // namespace
