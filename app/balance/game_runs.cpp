/*
 * Plays a list of games as child processes, several at a time, and collects one result for each. A
 * single thread loops over starting runs, reaping a child that has ended and killing those past
 * their time limit. Each run has its own folder for save data, error output and report; it is read
 * when the child ends and then deleted. A stop flag, set from outside the loop, ends the children
 * and makes the whole call throw instead of returning partial results.
 */
#include "app/balance/game_runs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>

#include "engine/prefs/prefs_store.h"

extern char** environ;

namespace balance {
namespace {

// This type may be written from a signal handler. Nothing here sets it back to 0, so once set it
// also stops later calls of PlayRuns.
volatile sig_atomic_t stopRequested = 0;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A live child, kept under its process id. The index leads back to its run and result, since
// children end in any order.
struct Running {
  std::size_t index;
  Clock::time_point started;
  bool killed = false;
};

fs::path RunFolder(const RunSettings& settings, std::size_t index) {
  return settings.workFolder / ("run-" + std::to_string(index));
}

// Save data that starts the game at the run's level, with the figure a player who won every level
// before would be building.
void WriteStartingSaveData(const BalanceRun& run, const fs::path& data) {
  // The folder has to exist before the store opens its file inside it.
  fs::create_directories(data);
  engine::PrefsStore store(data / "prefs.sqlite3");
  if (run.mode == "ballsort") {
    store.SetInt("BallSortLevel", run.level);
  } else {
    // Levels count from 1 and the character index from 0, so a run at level 5 starts with index 4.
    store.SetInts({{"CurrentLevel", run.level}, {"CharacterIndex", run.level - 1}});
  }
}

// Prepares the save data and launches the game. Returns the child's process id, or the error
// number negated, so a caller can tell them apart by sign.
pid_t Start(const BalanceRun& run, const RunSettings& settings, const fs::path& folder) {
  const fs::path data = folder / "data";
  WriteStartingSaveData(run, data);
  std::vector<std::string> arguments = {settings.gameProgram.string(),
                                        "--headless",
                                        "--autoplay",
                                        "--autoplay-skill",
                                        run.skill,
                                        "--levels",
                                        "1",
                                        "--seed",
                                        std::to_string(run.seed),
                                        "--mode",
                                        run.mode,
                                        "--data-dir",
                                        data.string(),
                                        "--report",
                                        (folder / "report.jsonl").string()};
  if (!settings.contentDirectory.empty()) {
    arguments.push_back("--content-dir");
    arguments.push_back(settings.contentDirectory);
  }
  // These pointers refer to the strings in the argument list, so it must be complete by now:
  // adding to it later could move them. The closing null marks the end for posix_spawn.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Kept in a file so that the last line can explain a failure after the child has ended.
  const std::string errors = (folder / "stderr.txt").string();
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);  // a group of its own, killed as one
  // Zero makes the child's own process id the group id, which is why killing the negated id
  // reaches the whole group.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t child = -1;
  // The program is used as a path, without a search through PATH. Errors come back as the return
  // value, not through errno.
  const int error = posix_spawn(&child, argv[0], &files, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return -error;
  return child;
}

// Gives an empty string when the file is missing or has no text, which callers treat as nothing to
// add.
std::string LastLine(const fs::path& file) {
  std::ifstream in(file);
  std::string last;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) last = line;
  return last;
}

// What the run left: its report line, or what went wrong.
void Finish(RunResult& result, int status, bool killed, const fs::path& folder, double timeout) {
  const std::string errorLine = LastLine(folder / "stderr.txt");
  const auto with = [&errorLine](std::string text) { return errorLine.empty() ? text : text + ": " + errorLine; };
  // Tested first, because a run stopped for its time limit also ends by a signal and would
  // otherwise count as a crash.
  if (killed) {
    result.outcome = RunResult::Outcome::Hung;
    result.problem = "still running after " + std::to_string(static_cast<int>(timeout)) + " s, stopped";
    return;
  }
  if (WIFSIGNALED(status)) {
    result.outcome = RunResult::Outcome::Crashed;
    result.problem = with("killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")");
    return;
  }
  // The -1 in the message stands for a status that is neither an exit nor a signal.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.outcome = RunResult::Outcome::Crashed;
    result.problem = with("exit code " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    return;
  }
  std::ifstream report(folder / "report.jsonl");
  for (std::string line; std::getline(report, line);) {
    // With exceptions turned off, a broken line gives a discarded value instead of throwing. It is
    // not an object, so it is skipped, and the last line holding an object wins.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(line, nullptr, false);
    if (parsed.is_object()) result.report = std::move(parsed);
  }
  if (result.report.is_null()) {
    result.outcome = RunResult::Outcome::NoReport;
    result.problem = with("ended without a report line");
  } else if (!result.report.contains("level") || result.report["level"] != result.run.level) {
    result.outcome = RunResult::Outcome::NoReport;
    // A report without a level shows up as null in this message.
    result.problem = "reported level " + result.report.value("level", nlohmann::ordered_json()).dump() + " instead of " +
                     std::to_string(result.run.level);
    // Drops the report of the wrong level so that its figures are not counted for this run. When
    // every check passes, the outcome is left as it was.
    result.report = nullptr;
  }
}

}  // namespace

const char* OutcomeName(RunResult::Outcome outcome) {
  switch (outcome) {
    case RunResult::Outcome::Finished: return "finished";
    case RunResult::Outcome::Crashed: return "crashed";
    case RunResult::Outcome::Hung: return "hung";
    case RunResult::Outcome::NoReport: return "no report";
  }
  return "finished";
}

// Does no more than set the flag, so it can be called from a signal handler; PlayRuns acts on it
// at its next turn.
void StopRuns() { stopRequested = 1; }

std::vector<RunResult> PlayRuns(const std::vector<BalanceRun>& runs, const RunSettings& settings,
                                const std::function<void(int done, int failed)>& progress) {
  fs::create_directories(settings.workFolder);
  // Sized in advance, so results keep the order of the runs whatever order they finish in.
  std::vector<RunResult> results(runs.size());
  std::map<pid_t, Running> running;
  std::size_t next = 0;
  int done = 0, failed = 0;
  const auto timeout = std::chrono::duration<double>(settings.timeoutSeconds);
  // Called once per run, whether it ended or never started. It deletes the run's folder, so Finish
  // must have read it before; a failed deletion does not stop the batch.
  const auto conclude = [&](std::size_t index) {
    ++done;
    if (results[index].outcome != RunResult::Outcome::Finished) ++failed;
    std::error_code ignored;
    fs::remove_all(RunFolder(settings, index), ignored);
    if (progress) progress(done, failed);
  };
  while (next < runs.size() || !running.empty()) {
    if (stopRequested) {  // the games run in process groups of their own: end them before leaving
      // All groups are killed before the first wait, so they end together. Waiting then reaps the
      // children before their folders are removed.
      for (const auto& [child, entry] : running) ::kill(-child, SIGKILL);
      for (const auto& [child, entry] : running) ::waitpid(child, nullptr, 0);
      std::error_code ignored;
      fs::remove_all(settings.workFolder, ignored);
      throw std::runtime_error("stopped by a signal after " + std::to_string(done) + " of " + std::to_string(runs.size()) +
                               " runs; nothing written");
    }
    // Fills the free slots. A job count below 1 is taken as 1, as otherwise nothing would start
    // and the loop would not end.
    while (next < runs.size() && static_cast<int>(running.size()) < std::max(1, settings.jobs)) {
      const std::size_t index = next++;
      results[index].run = runs[index];
      const fs::path folder = RunFolder(settings, index);
      pid_t child = -1;
      try {
        // Clears leftovers under the same index, so that an old report can't be taken for this
        // run's.
        fs::remove_all(folder);
        fs::create_directories(folder);
        child = Start(runs[index], settings, folder);
      } catch (const std::exception& error) {  // its folder or save data could not be written
        results[index].outcome = RunResult::Outcome::Crashed;
        results[index].problem = std::string("could not prepare the run: ") + error.what();
        conclude(index);
        continue;
      }
      if (child < 0) {
        results[index].outcome = RunResult::Outcome::Crashed;
        results[index].problem = std::string("could not start ") + settings.gameProgram.string() + ": " + std::strerror(-child);
        conclude(index);
        continue;
      }
      // The clock starts after the launch, so preparing the folder and save data doesn't count
      // towards the time limit.
      running[child] = Running{index, Clock::now()};
    }
    int status = 0;
    // Asks for any ended child without blocking; 0 means that all are still running.
    const pid_t ended = ::waitpid(-1, &status, WNOHANG);
    if (ended > 0) {
      const auto found = running.find(ended);
      if (found == running.end()) continue;
      // Copied, because erasing the map entry would leave a reference to it dangling.
      const Running entry = found->second;
      running.erase(found);
      RunResult& result = results[entry.index];
      result.wallSeconds = std::chrono::duration<double>(Clock::now() - entry.started).count();
      Finish(result, status, entry.killed, RunFolder(settings, entry.index), settings.timeoutSeconds);
      conclude(entry.index);
      // Goes back at once, without the sleep, to refill the slot and collect further children that
      // have ended.
      continue;
    }
    const Clock::time_point now = Clock::now();
    for (auto& [child, entry] : running)
      if (!entry.killed && now - entry.started > timeout) {
        ::kill(-child, SIGKILL);  // the game and anything it started
        // The entry stays in the map until waitpid reports the child. The mark prevents a second
        // kill and tells Finish why the run ended.
        entry.killed = true;
      }
    // Keeps the loop from using a full core while it waits. Wall times can therefore be about 2 ms
    // too long.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return results;
}

}  // namespace balance
