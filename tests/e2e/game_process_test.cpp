// The game process from outside: the signals a desktop sends end it as a normal quit does, and a
// second copy on the same data folder is refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_process.h"

namespace {

using e2e::GameProcess;

// The level count is far beyond what a test waits for, so the run is still playing when a signal
// or a second copy arrives.
std::vector<std::string> LongRun(const e2e::TestFolder& folder) {
  return {"--headless", "--autoplay", "--fixed-dt", "0.05", "--levels", "100000",
          "--data-dir", (folder / "data").string(), "--report", (folder / "report.jsonl").string()};
}

// Reads the whole report again on each poll. A missing file counts as zero lines, and a line still
// being written does not parse and so is not counted.
bool HasReportLines(const e2e::TestFolder& folder, std::size_t count) {
  return e2e::ReadReport(folder / "report.jsonl").size() >= count;
}

TEST(GameProcess, QuitSignalsEndTheRunAsANormalQuitWithTheLevelSaved) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    e2e::TestFolder folder(std::string("signal-") + std::to_string(signal));
    GameProcess game(LongRun(folder), folder.path());
    // Ended() in the condition cuts the wait short when the game dies early; the next assertion
    // then tells that apart from reaching two lines.
    ASSERT_TRUE(e2e::WaitFor([&] { return HasReportLines(folder, 2) || game.Ended(); })) << game.Stderr();
    ASSERT_FALSE(game.Ended()) << game.Stderr();
    game.Signal(signal);
    const int status = game.Wait();
    // A process killed by the signal's default action would fail here; only one that exits by
    // itself has an exit code to check.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << game.Stderr();
    EXPECT_NE(game.Stderr().find("received: quitting"), std::string::npos) << game.Stderr();

    const std::vector<nlohmann::json> report = e2e::ReadReport(folder / "report.jsonl");
    ASSERT_FALSE(report.empty());
    const e2e::StoreState state = e2e::ReadStore(folder / "data" / "prefs.sqlite3");
    EXPECT_EQ(state.integrity, "ok");
    ASSERT_TRUE(state.level);
    // If the last line reports level 3 as won, the store must hold 4; if lost, 3.
    EXPECT_EQ(*state.level, e2e::LevelAfter(report.back()));
    EXPECT_GT(*state.level, 1);
  }
}

TEST(GameProcess, ASecondCopyOnTheSameDataFolderIsRefusedAndChangesNothing) {
  e2e::TestFolder folder("second-copy");
  GameProcess first(LongRun(folder), folder.path());
  ASSERT_TRUE(e2e::WaitFor([&] { return HasReportLines(folder, 1) || first.Ended(); })) << first.Stderr();
  ASSERT_FALSE(first.Ended()) << first.Stderr();

  // Each GameProcess truncates stdout.txt and stderr.txt in its folder, so sharing one would wipe
  // the output of the first copy, which is still running.
  e2e::TestFolder secondOutput("second-copy-output");
  GameProcess second({"--headless", "--autoplay", "--fixed-dt", "0.05", "--data-dir", (folder / "data").string()},
                     secondOutput.path());
  const int status = second.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string error = second.Stderr();
  // Compares the whole text, so one extra line on standard error fails too.
  EXPECT_EQ(error, "slicerun: Another slicerun is already running on the data folder " + (folder / "data").string() +
                       ": close it first, or start this one with another --data-dir\n");

  // The first copy plays on and saves as usual; once it is gone the folder is free again.
  first.Signal(SIGTERM);
  // A raw wait status of 0 means both a normal exit and exit code 0.
  ASSERT_EQ(first.Wait(), 0) << first.Stderr();
  const long long saved = e2e::ReadStore(folder / "data" / "prefs.sqlite3").level.value_or(-1);
  EXPECT_EQ(saved, e2e::LevelAfter(e2e::ReadReport(folder / "report.jsonl").back()));
  GameProcess third({"--headless", "--autoplay", "--fixed-dt", "0.05", "--levels", "1", "--data-dir",
                     (folder / "data").string()},
                    secondOutput.path());
  EXPECT_EQ(third.Wait(), 0) << third.Stderr();
}

}  // namespace
