// Damaged content through the real program: each case copies content/ to a folder of its own,
// damages one file, and starts the headless game on the copy with --content-dir. The game must
// stop with one line on standard error naming the damaged file and what in it is wrong, and a
// non-zero exit code: never a crash, never a run that plays on as if nothing were wrong.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What a case does to its file's text; nullopt removes the file.
using Damage = std::function<std::optional<std::string>(const std::string&)>;

Damage Remove() {
  return [](const std::string&) { return std::nullopt; };
}
Damage CutInHalf() {
  return [](const std::string& text) { return text.substr(0, text.size() / 2); };
}
Damage Replace(std::string from, std::string to) {
  return [from, to](const std::string& text) -> std::optional<std::string> {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
      ADD_FAILURE() << "the content no longer holds " << from << ": pick another spot to damage";
      return text;
    }
    return text.substr(0, at) + to + text.substr(at + from.size());
  };
}
Damage EditJson(std::function<void(json&)> edit) {
  return [edit](const std::string& text) -> std::optional<std::string> {
    json document = json::parse(text);
    edit(document);
    return document.dump();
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
      {"a truncated sound", "sounds/stack_up.wav", [](const std::string& text) { return text.substr(0, 30); },
       {"AudioManager.stackUpSound", "not a WAV file"}},
      {"a truncated build list", "scenes/build.json", CutInHalf(), {"not valid JSON"}},
      {"a text where a number belongs", "scenes/play.json", Replace("\"fieldOfView\": 60", "\"fieldOfView\": \"sixty\""),
       {"Main Camera", "Camera.fieldOfView", "expected a number"}},
      {"a material colour that is no colour", "materials/ground.json",
       EditJson([](json& m) { m["color"] = "grey"; }), {"\"color\" must be a list of 3 or 4 numbers"}},
      {"a prefab that is a list", "prefabs/tweak2.json", [](const std::string&) { return std::string("[1, 2]"); },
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
      {"no level templates after the first", "prefabs/level_setter.json", SetLevelSetterField("levels", json::array()),
       {"LevelSetter", "levels is empty"}, "runner", false},
      {"no figures", "prefabs/level_setter.json", SetLevelSetterField("characterList", json::array()),
       {"LevelSetter", "characterList is empty"}, "runner", false},
      {"a first pass longer than the figure list", "prefabs/level_setter.json",
       SetLevelSetterField("firstTimeOnlyCharacterCount", 1000000000),
       {"LevelSetter", "firstTimeOnlyCharacterCount 1000000000"}, "runner", false},
      {"a negative first pass", "prefabs/level_setter.json", SetLevelSetterField("firstTimeOnlyCharacterCount", -10),
       {"LevelSetter", "firstTimeOnlyCharacterCount -10"}, "runner", false},
      {"a model of no pieces", "prefabs/build_manager.json", Replace("\"count\": 40", "\"count\": 0"),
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
    const std::optional<std::string> text = c.damage(e2e::ReadFile(damaged));
    if (text) {
      std::ofstream(damaged, std::ios::binary | std::ios::trunc) << *text;
    } else {
      fs::remove(damaged);
    }

    // A run that missed the damage plays on to its frame limit and ends with 0.
    e2e::GameProcess game({"--headless", "--autoplay", "--frames", "600", "--mode", c.mode, "--content-dir",
                           content.string(), "--data-dir", (folder / "data").string()},
                          folder.path());
    const int status = game.Wait();
    const std::string error = game.Stderr();
    const std::string shown = error.substr(0, 800);  // a run that played on logs a lot
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << shown;
    EXPECT_EQ(WEXITSTATUS(status), 1) << shown;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << shown;
    EXPECT_EQ(error.rfind("slicerun: ", 0), 0u) << shown;
    if (c.namesTheFile) {
      EXPECT_NE(error.find(c.file), std::string::npos) << shown;
    }
    for (const std::string& mention : c.mentions) EXPECT_NE(error.find(mention), std::string::npos) << mention << " in " << shown;
  }
}

}  // namespace
