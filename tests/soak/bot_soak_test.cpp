// The headless bot plays 1,000 levels in one process, as the program would with
// --headless --autoplay --levels 1000. At the start of every level the live objects, the live
// physics bodies and the resident memory are read; the figures of levels 10, 100 and 1,000 are
// printed, and the last hundred levels may not hold more than the levels 10 to 100 did: a level
// that leaves something behind adds up over a thousand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/engine_types.h"
#include "engine/audio/audio.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/scene_manager.h"
#include "flow/game_manager.h"
#include "options/game_options.h"
#include "game/game_types.h"

namespace {

namespace fs = std::filesystem;

// Under the sanitizers a level costs about five times as much: 300 levels still show any leak
// (LeakSanitizer reports at exit) and any object or body left behind, within CI's time.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kLevels = 300;
#else
constexpr int kLevels = 1000;
#endif

struct Figures {
  std::size_t objects = 0;
  std::size_t bodies = 0;
  long residentKiB = 0;
};

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Runs no window; before every frame it notes when a level has started (the game controller's
// gameOver going from set to clear, a new controller after a scene reload included) and reads the
// figures then, with the new level's track in place.
class SoakPlatform : public engine::AppPlatform {
 public:
  explicit SoakPlatform(engine::World& world) : world_(world) {}

  bool BeginFrame() override {
    if (!gameManager_) {
      gameManager_ = world_.FindObjectOfType<flow::GameManager>();
      wasOver_ = true;
    }
    if (!gameManager_) return true;
    const bool over = gameManager_->gameOver;
    if (wasOver_ && !over && gameManager_->started) {
      levelsStarted.push_back({world_.objectCount(), world_.GetSystem<engine::PhysicsSystem>().bodyCount(), ResidentKiB()});
    }
    if (gameManager_->started || over) wasOver_ = over;
    return true;
  }
  bool paced() const override { return false; }

  std::vector<Figures> levelsStarted;  // [i]: at the start of the (i + 1)-th level played

 private:
  engine::World& world_;
  engine::Handle<flow::GameManager> gameManager_;
  bool wasOver_ = true;
};

Figures Largest(const std::vector<Figures>& figures, std::size_t from, std::size_t to) {
  Figures largest;
  for (std::size_t i = from; i < to && i < figures.size(); ++i) {
    largest.objects = std::max(largest.objects, figures[i].objects);
    largest.bodies = std::max(largest.bodies, figures[i].bodies);
    largest.residentKiB = std::max(largest.residentKiB, figures[i].residentKiB);
  }
  return largest;
}

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  return false;
#endif
}

TEST(BotSoak, AThousandLevelsLeaveObjectsBodiesAndMemoryFlat) {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  engine::RegisterEngineTypes(registry);
  game::RegisterGameTypes(registry);
  const fs::path folder = fs::temp_directory_path() / ("slicerun-soak-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  const options::ProgramOptions program = options::ParseProgramCommandLine(
      {"--headless", "--autoplay", "--levels", std::to_string(kLevels), "--seed", "1", "--data-dir", (folder / "data").string(),
       "--content-dir", SLICERUN_CONTENT, "--report", (folder / "report.jsonl").string()});
  engine::Application::CheckOptions(program.engine);
  options::ScopedGameOptions options(program.game);

  std::vector<Figures> figures;
  int exitCode = -1;
  {
    engine::Application application(program.engine);
    engine::World& world = application.world();
    engine::AudioOptions audio;
    audio.silent = true;
    world.GetSystem<engine::AudioSystem>().Open(audio);
    auto platform = std::make_unique<SoakPlatform>(world);
    SoakPlatform& soak = *platform;
    application.SetPlatform(std::move(platform));
    engine::SceneManager& scenes = world.GetSystem<engine::SceneManager>();
    scenes.LoadBuildList();
    scenes.LoadSceneNow(0);
    exitCode = application.Run();
    figures = soak.levelsStarted;
  }
  fs::remove_all(folder);
  ASSERT_EQ(exitCode, 0);
  ASSERT_EQ(figures.size(), static_cast<std::size_t>(kLevels)) << "every level played started once";

  for (const int level : {10, 100, kLevels}) {
    const Figures& at = figures[level - 1];
    std::printf("level %4d: %zu objects, %zu physics bodies, %ld KiB resident\n", level, at.objects, at.bodies, at.residentKiB);
  }
  // Levels differ from each other, so the last hundred are held to the most the early ones had.
  const Figures early = Largest(figures, 9, 100);
  const Figures late = Largest(figures, kLevels - 100, kLevels);
  EXPECT_LE(late.objects, early.objects) << "objects left behind by levels";
  EXPECT_LE(late.bodies, early.bodies) << "physics bodies left behind by levels";
  // The allocator keeps some pages; a leak of even a kilobyte a level shows over 900 levels. The
  // address sanitizer holds freed memory back (its quarantine), so its figure says nothing.
  if (!Sanitized()) {
    EXPECT_LE(late.residentKiB, early.residentKiB + 8 * 1024) << "resident memory grew";
  }
}

}  // namespace
