// Start-up time and peak memory of the real game, measured from outside: every iteration starts
// build/bin/slicerun as a child process and waits for it to end.
//
// Start-up is the time from just before the process is started to the end of the first frame of
// the play scene, less the boot scene's one-second wait (from the end of the boot scene's first
// frame to the play scene's load request): what a player would wait were it not for the splash's
// deliberate hold. The game reports its side of it with --timings FILE (steady-clock times that
// this process reads on the same clock). Peak memory is the child's peak resident set size, as
// the kernel reports it when the child ends.
//
// Windowed runs draw offscreen (SDL_VIDEODRIVER=offscreen unless set) with the dummy audio driver.
// Goals on this kind of machine: start-up at most 150 ms; peak memory at most 64 MB headless and
// 160 MB windowed.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPlayScene = 1;

struct ChildRun {
  Clock::time_point started;
  int status = 0;
  double peakRssMb = 0.0;
};

// Runs the game with `arguments` and waits for it; its output goes to /dev/null.
ChildRun RunGame(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {SLICERUN_GAME_BINARY};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  ChildRun run;
  pid_t pid = -1;
  run.started = Clock::now();
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) throw std::runtime_error(std::string("cannot start ") + argv[0]);
  rusage usage{};
  while (wait4(pid, &run.status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return run;
}

// A folder of the benchmark's own for the runs' save data and timings, removed afterwards.
class Scratch {
 public:
  Scratch() : path_(fs::temp_directory_path() / ("slicerun-bench-startup-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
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

  std::vector<double> toFirstFrame, playScene, startup;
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
    peakRssMb = std::max(peakRssMb, run.peakRssMb);
    state.SetIterationTime((first + load) / 1000.0);
  }
  auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
  };
  state.counters["startup_ms_median"] = median(startup);
  state.counters["startup_ms_max"] = startup.empty() ? 0.0 : *std::max_element(startup.begin(), startup.end());
  state.counters["to_first_frame_ms"] = median(toFirstFrame);
  state.counters["play_scene_ms"] = median(playScene);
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
}
BENCHMARK(BM_PeakMemoryOverALevel)->ArgName("windowed")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
