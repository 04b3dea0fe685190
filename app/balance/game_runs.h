#pragma once
// Plays balance runs: each run is the headless game in a child process of its own, one level with
// one seed and one bot skill, started at that level from fresh save data. Up to `jobs` run at
// once. A run that ends with a report line is finished; one that exits with an error or a
// signal, ends without a line, or is still going after the time limit (its whole process group is
// then killed) is kept with what went wrong, so no run is ever lost.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace balance {

struct BalanceRun {
  std::string mode;  // "runner" or "ballsort"
  int level = 1;
  int seed = 1;
  std::string skill;
};

struct RunResult {
  enum class Outcome { Finished, Crashed, Hung, NoReport };
  BalanceRun run;
  Outcome outcome = Outcome::Finished;
  std::string problem;         // what went wrong, "" when finished
  double wallSeconds = 0.0;    // real time the run took
  nlohmann::ordered_json report;  // the level's report line, its keys in order; null unless finished
};

// "finished", "crashed", "hung", "no report".
const char* OutcomeName(RunResult::Outcome outcome);

struct RunSettings {
  std::filesystem::path gameProgram;
  std::string contentDirectory;  // empty: the game's own
  int jobs = 1;
  double timeoutSeconds = 120.0;
  std::filesystem::path workFolder;  // each run's save data and files go below it
};

// Asks PlayRuns to stop: safe to call from a signal handler. The running games are killed and
// PlayRuns throws std::runtime_error.
void StopRuns();

// Plays every run; `progress` is called after each run ends with the runs done so far and how
// many of them did not finish. The results are in the order of `runs`. Throws std::runtime_error
// when the work folder cannot be made (a run whose own files cannot be written is a crashed run).
std::vector<RunResult> PlayRuns(const std::vector<BalanceRun>& runs, const RunSettings& settings,
                                const std::function<void(int done, int failed)>& progress);

}  // namespace balance
