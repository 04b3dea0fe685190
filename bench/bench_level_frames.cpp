// Frame times of real levels: the bot plays seed 2's first twelve levels headless, in this
// process, as `slicerun --headless --autoplay --seed 2 --levels 12` does, a few times over.
//
// Each frame's time is the shortest it took over the runs (the runs are the same frame for
// frame), so a frame that another program's work on the machine happened to delay does not
// count as slow. The figure judged is the worst frame after each level's first (the frame a
// level starts in places the level and may take longer), over all twelve levels: goal 2 ms,
// printed as `worst_ms`, with `ratio` = worst_ms / goal (1 or less meets it). A level's first
// frame is the one in which the game raises its level start (level 1's is the frame after the
// play scene's first, where the game controller starts). `level_worst_ms_N` gives each level's
// worst, `worst_frame` the number of the worst frame (as --frames counts), `first_frame_ms` the
// play scene's first frame in the first run (the load of the scene and its meshes; later runs in
// this process find the meshes loaded).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/engine_types.h"
#include "engine/audio/audio.h"
#include "engine/core/type_registry.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "flow/game_manager.h"
#include "options/game_options.h"
#include "game/game_types.h"

namespace {

constexpr double kGoalMs = 2.0;
constexpr int kLevels = 12;

struct FrameRecord {
  double milliseconds = 0.0;
  int level = 0;           // levels started before the end of this frame (0: none yet)
  bool levelFirst = false;  // a level started in this frame
  bool sceneFirst = false;  // the play scene was made in this frame (level 1 starts in the next)
};

// One whole run: every frame's time and the level it belongs to.
std::vector<FrameRecord> PlayLevels(const std::filesystem::path& dataFolder) {
  // Every run starts at level 1 from save data of its own.
  engine::Prefs::Close();
  std::filesystem::remove_all(dataFolder);
  const options::ProgramOptions program = options::ParseProgramCommandLine(
      {"--headless", "--autoplay", "--seed", "2", "--levels", std::to_string(kLevels), "--data-dir", dataFolder.string()});
  const options::GameOptions previous = options::SetOptions(program.game);
  std::vector<FrameRecord> frames;
  frames.reserve(1 << 15);
  {
    bool levelStarted = false;  // the game raised its level start during the frame (outlives the game)
    engine::Application application(program.engine);
    engine::World& world = application.world();
    engine::AudioOptions audio;
    audio.silent = true;
    world.GetSystem<engine::AudioSystem>().Open(audio);
    auto& scenes = world.GetSystem<engine::SceneManager>();
    scenes.LoadBuildList();
    scenes.LoadSceneNow(0);
    application.Begin();
    engine::Handle<flow::GameManager> game;
    int level = 0;
    while (application.RunFrame()) {
      // Looked at between frames, outside the time measured. The game starts level 1 in the
      // frame after the play scene's first (its controller's Start), later levels from a button.
      FrameRecord record;
      if (!game && (game = world.FindObjectOfType<flow::GameManager>())) {
        game->levelStartedEvent.Subscribe([&levelStarted] { levelStarted = true; });
        record.sceneFirst = true;
      }
      // A whole frame: its steps (one a frame here, at the fixed 1/60 s) and its drawing.
      record.milliseconds = application.lastStepMilliseconds() * std::max(1, world.stepsInLastFrame()) +
                            application.lastDrawMilliseconds();
      if (levelStarted) {
        ++level;
        record.levelFirst = true;
        levelStarted = false;
      }
      record.level = level;
      frames.push_back(record);
    }
    application.End();
  }
  options::SetOptions(previous);
  engine::Prefs::Close();
  return frames;
}

void BM_LevelFrames(benchmark::State& state) {
  static bool registered = false;
  if (!registered) {
    registered = true;
    engine::RegisterEngineTypes(engine::TypeRegistry::Global());
    game::RegisterGameTypes(engine::TypeRegistry::Global());
  }
  const auto folder = std::filesystem::temp_directory_path() / ("slicerun-bench-level-frames-" + std::to_string(::getpid()));
  std::vector<FrameRecord> fastest;
  double coldFirstFrame = 0.0;  // later runs find the meshes loaded already
  for (auto _ : state) {
    const std::vector<FrameRecord> run = PlayLevels(folder);
    if (fastest.empty()) {
      fastest = run;
      for (const FrameRecord& frame : run)
        if (frame.sceneFirst) {
          coldFirstFrame = frame.milliseconds;
          break;
        }
    } else if (run.size() != fastest.size()) {
      state.SkipWithError("two runs of the same seed took different numbers of frames");
      return;
    } else {
      for (std::size_t i = 0; i < run.size(); ++i)
        fastest[i].milliseconds = std::min(fastest[i].milliseconds, run[i].milliseconds);
    }
  }
  std::filesystem::remove_all(folder);
  std::vector<double> levelWorst(kLevels + 1, 0.0);
  std::size_t worstFrame = 0;
  for (std::size_t i = 0; i < fastest.size(); ++i) {
    const FrameRecord& frame = fastest[i];
    if (frame.level == 0) continue;  // the boot scene, and the play scene's first frame
    if (frame.levelFirst) continue;
    const int level = std::min(frame.level, kLevels);
    if (frame.milliseconds > levelWorst[level]) {
      levelWorst[level] = frame.milliseconds;
      if (frame.milliseconds > fastest[worstFrame].milliseconds || fastest[worstFrame].levelFirst) worstFrame = i;
    }
  }
  if (std::getenv("BENCH_LEVEL_FRAMES_LIST")) {
    std::vector<std::size_t> order(fastest.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return fastest[a].milliseconds > fastest[b].milliseconds; });
    for (std::size_t k = 0; k < std::min<std::size_t>(40, order.size()); ++k)
      std::fprintf(stderr, "frame %zu level %d%s %.3f ms\n", order[k] + 1, fastest[order[k]].level, fastest[order[k]].levelFirst ? " (first)" : "", fastest[order[k]].milliseconds);
  }
  const double worst = *std::max_element(levelWorst.begin(), levelWorst.end());
  state.counters["worst_ms"] = worst;
  state.counters["goal_ms"] = kGoalMs;
  state.counters["ratio"] = worst / kGoalMs;
  state.counters["first_frame_ms"] = coldFirstFrame;
  state.counters["frames"] = static_cast<double>(fastest.size());
  state.counters["worst_frame"] = static_cast<double>(worstFrame + 1);  // counted as --frames counts
  for (int level = 1; level <= kLevels; ++level)
    state.counters["level_worst_ms_" + std::to_string(level)] = levelWorst[level];
}
BENCHMARK(BM_LevelFrames)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
