// slicerun-balance: plays levels x seeds x skills with the bot, each run a headless game, and
// writes what they add up to (see BalanceUsage).
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/standard_output.h"
#include "app/balance/balance_options.h"
#include "app/balance/balance_summary.h"
#include "app/balance/difficulty_chart.h"
#include "app/balance/game_runs.h"
#include "engine/core/atomic_file.h"

namespace {

namespace fs = std::filesystem;

// Finds the folder of the running binary through the /proc/self/exe link, so the result does not
// depend on the working directory or on how the program was started. If the link cannot be read,
// the current folder is used.
fs::path ProgramFolder() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::current_path() : self.parent_path();
}

// The content the game plays: the one given, or the game's own beside it (build tree or install).
fs::path ContentFolder(const balance::BalanceOptions& options, const fs::path& game) {
  // A folder given on the command line wins without a search; Run has already checked that it
  // exists.
  if (!options.contentDirectory.empty()) return options.contentDirectory;
  // Both candidates start two levels above the program: for /b/bin/slicerun they are /b/content
  // and then /b/share/slicerun/content, and the first that is a folder is taken.
  for (const fs::path& candidate : {game.parent_path().parent_path() / "content",
                                    game.parent_path().parent_path() / "share" / "slicerun" / "content"})
    if (fs::is_directory(candidate)) return candidate;
  return {};
}

// The pieces that complete a figure: the builder's count in the content's template, if readable.
std::optional<int> PiecesNeeded(const fs::path& content) {
  std::ifstream in(content / "prefabs" / "build_manager.json");
  // With exceptions turned off, a missing or malformed file gives a discarded value, which is not
  // an object, so the next line answers "unknown" and does not throw.
  const nlohmann::json prefab = nlohmann::json::parse(in, nullptr, false);
  if (!prefab.is_object()) return std::nullopt;
  for (const nlohmann::json& component : prefab.value("components", nlohmann::json::array()))
    if (component.value("type", "") == "BuildManager" && component.contains("fields") && component["fields"].contains("count") &&
        component["fields"]["count"].is_number_integer())
      return component["fields"]["count"].get<int>();
  return std::nullopt;
}

// Returns the exit code so that callers can write `return Fail(...)`. Code 2 means the work could
// not be done, as opposed to 1, where the reports exist but some runs did not finish.
int Fail(const std::string& message) {
  std::fprintf(stderr, "slicerun-balance: %s\n", message.c_str());
  return 2;
}

}  // namespace

namespace {
int Run(int argc, char** argv) {
  balance::BalanceOptions options;
  try {
    options = balance::ParseBalanceOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const balance::BalanceUsageError& error) {
    return Fail(std::string(error.what()) + " (see --help)");
  }
  if (options.help) {
    std::fputs(balance::BalanceUsage().c_str(), stdout);
    return 0;
  }
  const fs::path game = options.gameProgram.empty() ? ProgramFolder() / "slicerun" : fs::path(options.gameProgram);
  // Checked before any run starts, so a wrong path gives one clear message and not a failure for
  // each run.
  if (::access(game.c_str(), X_OK) != 0) return Fail("--game: no program to run at " + game.string());
  if (!options.contentDirectory.empty() && !fs::is_directory(options.contentDirectory))
    return Fail("--content-dir: no folder " + options.contentDirectory);
  const fs::path out = options.outDirectory;
  std::error_code error;
  fs::create_directories(out, error);
  // The folder itself is tested because create_directories also returns false when the folder
  // already exists.
  if (!fs::is_directory(out)) return Fail("--out: cannot make the folder " + out.string());

  std::vector<balance::BalanceRun> runs;
  // Levels vary slowest and seeds fastest, and PlayRuns keeps this order in its results. Levels 1
  // to 3 with two skills and five seeds make 30 runs.
  for (int level = options.firstLevel; level <= options.lastLevel; ++level)
    for (const std::string& skill : options.skills)
      for (int seed = 1; seed <= options.seeds; ++seed) runs.push_back({options.mode, level, seed, skill});

  balance::RunSettings settings;
  settings.gameProgram = game;
  settings.contentDirectory = options.contentDirectory;
  // hardware_concurrency may return 0 when the count is unknown, so at least one job is used.
  settings.jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  settings.timeoutSeconds = options.timeoutSeconds;
  // The process id keeps two balance programs running at the same time out of each other's save
  // data.
  settings.workFolder = fs::temp_directory_path() / ("slicerun-balance-" + std::to_string(::getpid()));
  // The handler only asks for a stop. PlayRuns then throws, and the catch below removes the work
  // folder and exits with 2.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, [](int) { balance::StopRuns(); });
  const bool terminal = ::isatty(STDERR_FILENO);
  const int total = static_cast<int>(runs.size());
  // The tenth of the runs last printed. With 40 runs in a log, done = 1 to 3 gives 0 and prints
  // nothing, and done = 4 gives 1 and prints a line.
  int reported = 0;
  std::vector<balance::RunResult> results;
  try {
    results = balance::PlayRuns(runs, settings, [&](int done, int failed) {
      // On a terminal one line that keeps changing; in a log a line every tenth of the runs.
      if (!terminal && done != total && done * 10 / total == reported) return;
      reported = done * 10 / total;
      std::fprintf(stderr, "%sslicerun-balance: %d of %d runs done, %d did not finish, %d at once%s", terminal ? "\r" : "",
                   done, total, failed, settings.jobs, terminal && done != total ? "" : "\n");
      std::fflush(stderr);
    });
  } catch (const std::exception& failure) {
    // The error_code form does not throw on a failed removal, so the message about the real
    // failure still gets out.
    fs::remove_all(settings.workFolder, error);
    return Fail(failure.what());
  }
  fs::remove_all(settings.workFolder, error);

  const balance::BalanceSummary summary =
      balance::Summarise(results, options.mode, options.seeds, options.skills,
                         options.mode == "runner" ? PiecesNeeded(ContentFolder(options, game)) : std::nullopt);
  const balance::Chart chart = balance::DifficultyChart(summary);
  const std::vector<std::uint8_t> png = balance::ChartPng(chart);
  try {
    // The array is joined by hand so that each run's record takes exactly one line, with a comma
    // after all but the last.
    std::string records = "[\n";
    const nlohmann::ordered_json all = balance::RunRecords(results);
    for (std::size_t i = 0; i < all.size(); ++i) records += all[i].dump() + (i + 1 < all.size() ? ",\n" : "\n");
    records += "]\n";
    engine::WriteFileAtomically((out / "balance.json").string(), records);
    engine::WriteFileAtomically((out / "balance.md").string(), balance::MarkdownTable(summary));
    engine::WriteFileAtomically((out / "difficulty.svg").string(), balance::ChartSvg(chart));
    // The size is passed explicitly because PNG data contains zero bytes, which would end a C
    // string early.
    engine::WriteFileAtomically((out / "difficulty.png").string(),
                                std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  } catch (const engine::FileWriteError& failure) {
    return Fail(failure.what());
  }
  int unfinished = 0;
  for (const balance::RunResult& result : results) unfinished += result.outcome != balance::RunResult::Outcome::Finished;
  // The table's path goes to standard output while progress and errors go to standard error, so a
  // script can capture the path alone.
  std::printf("%s\n", (out / "balance.md").string().c_str());
  if (unfinished > 0) {
    std::fprintf(stderr, "slicerun-balance: %d of %d runs did not finish (see %s)\n", unfinished, total,
                 (out / "balance.md").string().c_str());
    return 1;
  }
  return 0;
}
}  // namespace

// What was printed must have arrived: a failed standard output is exit code 2.
int main(int argc, char** argv) { return engine::FinishStandardOutput("slicerun-balance", Run(argc, argv)); }
