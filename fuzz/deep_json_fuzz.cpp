// JSON nested deep, through every reader that takes JSON before it builds anything. The input's
// text is wrapped in as many levels of lists as its first three bytes say (up to 131071) and read
// as a scene, as a prefab and as a glTF file's "extras": each must end in its one error, never in a
// stack overflow. And the nesting check itself against the parser: for text that parses, the
// check's depth is the parser's.

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/engine_types.h"
#include "engine/core/json_nesting.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/mesh/gltf.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/prefab_library.h"
#include "engine/scene/scene_error.h"
#include "engine/scene/scene_file.h"
#include "engine/services/data_directory.h"
#include "fuzz/fuzz_files.h"
#include "game/game_types.h"

namespace {

// The deepest nesting the parser sees, counted without recursion.
struct DepthCounter : nlohmann::json_sax<nlohmann::json> {
  std::size_t depth = 0, deepest = 0;
  bool Open() {
    deepest = std::max(deepest, ++depth);
    return true;
  }
  bool Close() {
    --depth;
    return true;
  }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Open(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

std::string Write(const std::string& name, const std::string& text) {
  return fuzz::WriteInput(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()).string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  engine::RegisterEngineTypes(registry);
  game::RegisterGameTypes(registry);
  engine::SetDataDirectory(fuzz::Folder());
  engine::Prefs::OpenInMemory();
  engine::SetLogSink([](std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::size_t levels = data[0] | data[1] << 8 | (data[2] & 1) << 16;
  const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);

  // The parser takes a NUL byte for the end of the text; the check reads on (and refuses more).
  DepthCounter counter;
  if (text.find('\0') == std::string::npos && nlohmann::json::sax_parse(text, &counter, nlohmann::json::input_format_t::json, true)) {
    if (engine::LineNestedTooDeep(text, counter.deepest)) std::abort();
    if (counter.deepest > 0 && !engine::LineNestedTooDeep(text, counter.deepest - 1)) std::abort();
  }

  const std::string nested = std::string(levels, '[') + text + std::string(levels, ']');
  const std::string scene = Write("deep.json", R"({"objects": [{"name": "A", "children": )" + nested + "}]}");
  for (int form = 0; form < 2; ++form) {
    engine::World world;
    try {
      if (form == 0) engine::LoadSceneFile(world, scene, 0);
      else world.GetSystem<engine::PrefabLibrary>().Load(scene);
    } catch (const engine::SceneError&) {
    } catch (const std::runtime_error&) {
    }
  }
  try {
    engine::LoadGltfMesh(Write("deep.gltf", R"({"asset": {"version": "2.0"}, "extras": )" + nested + "}"));
  } catch (const engine::GltfError&) {
  }
  return 0;
}
