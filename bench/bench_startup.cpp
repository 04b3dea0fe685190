// Start-up time and peak memory of the real game, measured from outside: every iteration starts
// build/bin/slicerun as a child process and waits for it to end.
//
// Start-up is the time from just before the process is started to the end of the first frame of
// the play scene, less the boot scene's one-second wait (from the end of the boot scene's first
// frame to the play scene's load request): what a player would wait were it not for the splash's
// deliberate hold. The game reports its side of it with --timings FILE (steady-clock times that
// this process reads on the same clock). Part of the play scene's load is done ahead, while the
// window opens and the splash shows (its files read and meshes decoded on threads of their own,
// its shaders made ready in the splash's frames): `startup_ms_with_work_ahead` adds that work's
// time back, the start-up were nothing overlapped. Peak memory is the child's peak resident set
// size, as the kernel reports it when the child ends.
//
// Windowed runs draw offscreen (SDL_VIDEODRIVER=offscreen unless set) with the dummy audio driver.
// Goals on this kind of machine: start-up at most 150 ms windowed and 20 ms headless; peak memory
// at most 64 MB headless and 160 MB windowed. Each case prints `ratio`, its figure over its goal
// (1 or less meets it).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_run.h"

namespace {

namespace fs = std::filesystem;
using benchchild::ChildRun;
using benchchild::Clock;

constexpr int kPlayScene = 1;

ChildRun RunGame(const std::vector<std::string>& arguments) { return benchchild::RunGame(SLICERUN_GAME_BINARY, arguments); }

class Scratch : public benchchild::Scratch {
 public:
  Scratch() : benchchild::Scratch("slicerun-bench-startup") {}
};

std::vector<std::string> ModeArguments(bool windowed) {
  if (!windowed) return {"--headless"};
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return {};
}

double Milliseconds(long long fromNs, long long toNs) { return static_cast<double>(toNs - fromNs) / 1e6; }
long long Nanoseconds(Clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

// Arg 0: headless, 1: windowed. The run stops a little after the play scene's first frame (the
// wait is one second of game time: 60 frames headless, about one real second windowed).
void BM_Startup(benchmark::State& state) {
  const bool windowed = state.range(0) == 1;
  Scratch scratch;
  std::vector<std::string> arguments = ModeArguments(windowed);
  for (const char* argument : {"--frames", "90", "--data-dir"}) arguments.emplace_back(argument);
  arguments.push_back(scratch / "data");
  arguments.push_back("--timings");
  arguments.push_back(scratch / "timings.json");

  std::vector<double> toFirstFrame, playScene, startup, unhidden;
  double peakRssMb = 0.0;
  for (auto _ : state) {
    fs::remove(scratch / "timings.json");
    const ChildRun run = RunGame(arguments);
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
      state.SkipWithError("the game did not end normally");
      return;
    }
    std::ifstream in(scratch / "timings.json");
    const nlohmann::json timings = nlohmann::json::parse(in, nullptr, false);
    const long long started = Nanoseconds(run.started);
    const nlohmann::json* play = nullptr;
    if (timings.is_object() && timings["scenes"].is_array())
      for (const nlohmann::json& scene : timings["scenes"])
        if (scene["index"] == kPlayScene && scene["requested_ns"].is_number()) play = &scene;
    if (!play || !timings["first_frame_end_ns"].is_number()) {
      state.SkipWithError("the run wrote no timings of the play scene's first frame");
      return;
    }
    const double first = Milliseconds(started, timings["first_frame_end_ns"].get<long long>());
    const double load = Milliseconds((*play)["requested_ns"].get<long long>(), (*play)["first_frame_end_ns"].get<long long>());
    toFirstFrame.push_back(first);
    playScene.push_back(load);
    startup.push_back(first + load);
    // The work done ahead for the play scene (while the window opened and the splash showed),
    // added back: the start-up were none of it hidden behind other waiting.
    double ahead = 0.0;
    for (const char* key : {"scene_preparation_ms", "shader_preparation_ms"})
      if (timings[key].is_number()) ahead += timings[key].get<double>();
    unhidden.push_back(first + load + ahead);
    peakRssMb = std::max(peakRssMb, run.peakRssMb);
    state.SetIterationTime((first + load) / 1000.0);
  }
  auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
  };
  // Goals: the first play frame within 150 ms windowed (software GL) and 20 ms headless.
  const double goalMs = windowed ? 150.0 : 20.0;
  state.counters["goal_ms"] = goalMs;
  state.counters["ratio"] = median(startup) / goalMs;
  state.counters["startup_ms_median"] = median(startup);
  state.counters["startup_ms_max"] = startup.empty() ? 0.0 : *std::max_element(startup.begin(), startup.end());
  state.counters["to_first_frame_ms"] = median(toFirstFrame);
  state.counters["play_scene_ms"] = median(playScene);
  state.counters["startup_ms_with_work_ahead"] = median(unhidden);
  state.counters["peak_rss_mb"] = peakRssMb;
}
BENCHMARK(BM_Startup)->ArgName("windowed")->Arg(0)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup)->ArgName("windowed")->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Peak memory over one whole level played by the bot (windowed, that is half a minute of real time).
void BM_PeakMemoryOverALevel(benchmark::State& state) {
  const bool windowed = state.range(0) == 1;
  Scratch scratch;
  std::vector<std::string> arguments = ModeArguments(windowed);
  for (const char* argument : {"--autoplay", "--levels", "1", "--data-dir"}) arguments.emplace_back(argument);
  arguments.push_back(scratch / "data");
  double peakRssMb = 0.0;
  for (auto _ : state) {
    const ChildRun run = RunGame(arguments);
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
      state.SkipWithError("the game did not end normally");
      return;
    }
    peakRssMb = std::max(peakRssMb, run.peakRssMb);
  }
  state.counters["peak_rss_mb"] = peakRssMb;
  const double goalMb = windowed ? 160.0 : 64.0;
  state.counters["goal_mb"] = goalMb;
  state.counters["ratio"] = peakRssMb / goalMb;
}
BENCHMARK(BM_PeakMemoryOverALevel)->ArgName("windowed")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
