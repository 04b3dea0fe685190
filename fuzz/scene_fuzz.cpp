// Scene and prefab files from random bytes, with every engine and game component type
// registered. A file that is not a valid scene or prefab must end in one SceneError; a file that
// loads is built and runs two frames, where a component may refuse its settings with a
// std::runtime_error. Anything else (a crash, a read outside a buffer, undefined behaviour, any
// other exception escaping) is a finding.

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "engine/app/engine_types.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/prefab_library.h"
#include "engine/scene/scene_error.h"
#include "engine/scene/scene_file.h"
#include "engine/services/data_directory.h"
#include "fuzz/fuzz_files.h"
#include "game/game_types.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  engine::RegisterEngineTypes(registry);
  game::RegisterGameTypes(registry);
  engine::SetDataDirectory(fuzz::Folder());
  engine::Prefs::OpenInMemory();
  engine::SetLogSink([](std::string_view) {});  // components log about their settings; keep the output readable
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fuzz::WriteInput("input.json", data, size).string();
  for (int form = 0; form < 2; ++form) {
    engine::World world;
    try {
      if (form == 0) {
        engine::LoadSceneFile(world, file, 0);
      } else {
        world.GetSystem<engine::PrefabLibrary>().Load(file);
      }
      world.Frames(2);
    } catch (const engine::SceneError&) {
    } catch (const std::runtime_error&) {
    }
  }
  return 0;
}
