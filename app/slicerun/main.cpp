// slicerun: parses the command line, sets up the engine (headless or in a window) and runs the
// scene of build index 0 of content/scenes/build.json.

#include <filesystem>
#include <future>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/standard_output.h"
#include "engine/app/application.h"
#include "engine/app/engine_types.h"
#include "engine/app/sample_components.h"
#include "engine/app/window_module.h"
#include "engine/audio/audio.h"
#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/services/data_directory.h"
#include "engine/services/data_directory_lock.h"
#include "engine/scene/scene_manager.h"
#include "app/slicerun/replays.h"
#include "flow/load_main_scene.h"
#include "options/game_options.h"
#include "game/game_types.h"

namespace {

void RegisterTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  engine::RegisterEngineTypes(registry);
  engine::RegisterSampleTypes(registry);
  game::RegisterGameTypes(registry);
}

// Clears what a killed earlier run left half-written where this one writes: the data folder and
// the folders of the outputs named on the command line.
void RemoveLeftoversOfKilledRuns(const options::ProgramOptions& program) {
  std::set<std::string> folders{engine::DataDirectory().string()};
  auto folderOf = [](const std::string& file) {
    const std::string parent = std::filesystem::path(file).parent_path().string();
    return parent.empty() ? std::string(".") : parent;
  };
  for (const std::string* file : {&program.game.reportPath, &program.game.recordPath, &program.engine.timingsPath})
    if (!file->empty()) folders.insert(folderOf(*file));
  if (!program.engine.screenshotDirectory.empty()) folders.insert(program.engine.screenshotDirectory);
  for (const std::string& folder : folders)
    if (const int removed = engine::RemoveLeftoverTemporaries(folder))
      engine::Log("Removed " + std::to_string(removed) + " half-written file" + (removed == 1 ? "" : "s") +
                  " that a killed run left in " + folder);
}

}  // namespace

namespace {
int Run(int argc, char** argv) {
  options::ProgramOptions program;
  try {
    program = options::ParseProgramCommandLine(argc, argv);
  } catch (const engine::UsageError& error) {
    std::cerr << "slicerun: " << error.what() << "\nRun 'slicerun --help' for the options.\n";
    return 2;
  }
  if (program.engine.help) {
    std::cout << options::ProgramUsage();
    return 0;
  }
  // Whatever cannot be read or written is refused now, before anything is played.
  std::optional<engine::Replay> replay;
  try {
    replay = slicerun::PrepareRecordingOrReplay(program);
  } catch (const std::exception& error) {
    std::cerr << "slicerun: " << error.what() << "\n";
    return 2;
  }
  const engine::AppOptions& options = program.engine;
  try {
    engine::Application::CheckOptions(options);
    if (!program.game.reportPath.empty()) engine::CheckFileWritable(program.game.reportPath);
  } catch (const engine::FileWriteError& error) {
    std::cerr << "slicerun: --report: " << error.what() << "\n";
    return 2;
  } catch (const engine::UsageError& error) {
    std::cerr << "slicerun: " << error.what() << "\n";
    return 2;
  }
  options::SetOptions(program.game);

  try {
    // Outlives the Application, whose end writes the save data.
    auto dataLock = std::make_shared<std::optional<engine::DataDirectoryLock>>();
    auto running = std::make_unique<engine::Application>(options);
    engine::Application& application = *running;
    try {
      dataLock->emplace(engine::DataDirectory());
    } catch (const engine::DataDirectoryInUse&) {
      throw;
    } catch (const std::exception& error) {
      // Nothing can be saved there either (the settings then live in memory): no second copy
      // can spoil it.
      engine::Log(std::string(error.what()) + "; running without a lock on the data folder");
    }
    if (dataLock->has_value()) RemoveLeftoversOfKilledRuns(program);
    // Emptied once this copy holds the data folder (a refused second copy leaves the first one's
    // report alone): a report left by an earlier run is never read as this one's.
    if (!program.game.reportPath.empty()) {
      try {
        engine::WriteFileAtomically(program.game.reportPath, "");
      } catch (const engine::FileWriteError& error) {
        std::cerr << "slicerun: --report: " << error.what() << "\n";
        return 2;
      }
    }
    engine::World& world = application.world();
    engine::SceneManager& scenes = world.GetSystem<engine::SceneManager>();
    scenes.LoadBuildList();
    flow::CheckBuildListPlaysRequestedMode(world);
    // Headless, the play scene's files are read and its meshes decoded while the boot scene
    // builds; in a window the boot scene asks for it once the window is up (the splash's second
    // is long enough, and the window's making has the machine's cores to itself).
    // Nothing is shown headless, so the preparation need not yield to the boot scene's frames.
    // The types are registered after the preparation has begun: it reads the scene file meanwhile.
    std::promise<engine::TemplateFields> templateFields;
    if (options.headless) scenes.PrepareScene(flow::RequestedPlaySceneIndex(world), false, templateFields.get_future());
    RegisterTypes();
    templateFields.set_value(engine::FindTemplateFields());
    // The play scene makes the physics world; its slowest part is made meanwhile.
    engine::PreparePhysics();
    if (options.headless) {
      engine::AudioOptions audio;
      audio.silent = true;
      world.GetSystem<engine::AudioSystem>().Open(audio);
      // Screenshots need pictures: a headless run draws them offscreen.
      if (!options.screenshotDirectory.empty()) {
        try {
          application.SetPlatform(engine::OpenWindowPlatform(world, options));
        } catch (const std::exception& error) {
          std::cerr << "slicerun: --screenshots needs OpenGL, which could not start offscreen: " << error.what() << "\n";
          return 2;
        }
      }
    } else {
      application.SetPlatform(engine::OpenWindowPlatform(world, options));
    }
    slicerun::StartRecordingOrReplay(application, program.game, std::move(replay));
    // The save data is first read by the play scene: its file opens while the boot scene plays.
    engine::Prefs::OpenAhead();
    scenes.LoadSceneNow(0);
    // The lock goes only after the Application has ended and written the save data.
    return engine::RunApplication(std::move(running), [dataLock] { dataLock->reset(); });
  } catch (const std::exception& error) {
    std::cerr << "slicerun: " << error.what() << "\n";
    return 1;
  }
}
}  // namespace

// What was printed must have arrived: a failed standard output is exit code 2.
int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Blocks up to 4 MB (a model's file text and decoded buffers, read on several threads at start)
  // come from the heap: glibc's default maps and unmaps each one above 128 KB, and the threads'
  // mappings then wait on one another in the kernel. Memory left free is handed back after loads.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
  return engine::FinishStandardOutput("slicerun", Run(argc, argv));
}
