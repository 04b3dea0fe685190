// slicerun: parses the command line, sets up the engine (headless or in a window) and runs the
// scene of build index 0 of content/scenes/build.json.

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/application.h"
#include "engine/app/engine_types.h"
#include "engine/app/sample_components.h"
#include "engine/app/window_platform.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/services/data_directory.h"
#include "engine/services/data_directory_lock.h"
#include "engine/scene/scene_manager.h"
#include "game/game_types.h"

namespace {

void RegisterTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  engine::RegisterEngineTypes(registry);
  engine::RegisterSampleTypes(registry);
  game::RegisterGameTypes(registry);
}

}  // namespace

int main(int argc, char** argv) {
  engine::AppOptions options;
  try {
    options = engine::ParseCommandLine(argc, argv);
  } catch (const engine::UsageError& error) {
    std::cerr << "slicerun: " << error.what() << "\nRun 'slicerun --help' for the options.\n";
    return 2;
  }
  if (options.help) {
    std::cout << engine::UsageText();
    return 0;
  }

  try {
    RegisterTypes();
    // Outlives the Application, whose end writes the save data.
    std::optional<engine::DataDirectoryLock> dataLock;
    engine::Application application(options);
    try {
      dataLock.emplace(engine::DataDirectory());
    } catch (const engine::DataDirectoryInUse&) {
      throw;
    } catch (const std::exception& error) {
      // Nothing can be saved there either (the settings then live in memory): no second copy
      // can spoil it.
      engine::Log(std::string(error.what()) + "; running without a lock on the data folder");
    }
    engine::World& world = application.world();
    if (options.headless) {
      engine::AudioOptions audio;
      audio.silent = true;
      world.GetSystem<engine::AudioSystem>().Open(audio);
    } else {
      application.SetPlatform(std::make_unique<engine::WindowPlatform>(world, options));
    }
    engine::SceneManager& scenes = world.GetSystem<engine::SceneManager>();
    scenes.LoadBuildList();
    scenes.LoadSceneNow(0);
    return application.Run();
  } catch (const std::exception& error) {
    std::cerr << "slicerun: " << error.what() << "\n";
    return 1;
  }
}
