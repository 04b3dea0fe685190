// The cost of --screenshots: the bot plays three levels headless, once keeping the fifteen
// pictures of their moments (drawn offscreen in software GL) and once without, each a few times
// as a child process. The figure judged is `ratio`, the median run with pictures over the median
// run without: goal 3 at most. `with_pictures_s`, `without_pictures_s` and the peak memory of
// both are printed beside it, and `pictures` counts the files of the last run (15 expected).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_run.h"

namespace {

constexpr double kGoalRatio = 3.0;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_PicturesOfThreeLevels(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchchild::Scratch scratch("slicerun-bench-pictures");
  std::vector<double> with, without;
  double withMb = 0.0, withoutMb = 0.0;
  int pictures = 0;
  for (auto _ : state) {
    for (const bool keep : {false, true}) {
      std::filesystem::remove_all(scratch / "data");
      std::filesystem::remove_all(scratch / "pictures");
      std::vector<std::string> arguments = {"--headless", "--autoplay", "--levels", "3", "--data-dir", scratch / "data"};
      if (keep) {
        arguments.push_back("--screenshots");
        arguments.push_back(scratch / "pictures");
      }
      const benchchild::ChildRun run = benchchild::RunGame(SLICERUN_GAME_BINARY, arguments);
      if (!run.succeeded()) {
        state.SkipWithError("the game did not end normally");
        return;
      }
      (keep ? with : without).push_back(run.seconds());
      double& peak = keep ? withMb : withoutMb;
      peak = std::max(peak, run.peakRssMb);
    }
    pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "pictures"))
      pictures += entry.path().extension() == ".png" ? 1 : 0;
    state.SetIterationTime(with.back());
  }
  state.counters["with_pictures_s"] = Median(with);
  state.counters["without_pictures_s"] = Median(without);
  state.counters["goal_ratio"] = kGoalRatio;
  state.counters["ratio"] = Median(with) / Median(without) / kGoalRatio;
  state.counters["times_as_long"] = Median(with) / Median(without);
  state.counters["with_pictures_peak_mb"] = withMb;
  state.counters["without_pictures_peak_mb"] = withoutMb;
  state.counters["pictures"] = pictures;
}
BENCHMARK(BM_PicturesOfThreeLevels)->Iterations(5)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
