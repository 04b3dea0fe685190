// Replays through the real program: a recorded run plays back to the same report at another frame
// rate, from the save data it began with and without touching the player's; a replay that cannot
// be used stops the program before it plays, with one line and exit code 2.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

int ExitCode(e2e::GameProcess& game) {
  const int status = game.Wait();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The report without the processor's timings, which are the machine's, not the game's.
std::vector<nlohmann::json> Played(const e2e::fs::path& report) {
  std::vector<nlohmann::json> lines = e2e::ReadReport(report);
  for (nlohmann::json& line : lines)
    for (const char* key : {"cpu_ms_p50", "cpu_ms_p99", "cpu_ms_max"}) line.erase(key);
  return lines;
}

TEST(Replays, ARecordedRunPlaysBackToTheSameReportAtAnotherFrameRate) {
  e2e::TestFolder folder("replay");
  const std::string replay = (folder / "run.replay").string();
  // A level already won in the store: the recording starts from level 2 and its total.
  {
    e2e::GameProcess first({"--headless", "--autoplay", "--levels", "1", "--seed", "3", "--data-dir",
                            (folder / "data").string()},
                           folder.path());
    ASSERT_EQ(ExitCode(first), 0) << first.Stderr();
  }
  e2e::GameProcess recording({"--headless", "--autoplay", "--levels", "2", "--seed", "1", "--data-dir",
                              (folder / "data").string(), "--report", (folder / "recorded.jsonl").string(), "--record",
                              replay},
                             folder.path());
  ASSERT_EQ(ExitCode(recording), 0) << recording.Stderr();
  const std::vector<nlohmann::json> recorded = Played(folder / "recorded.jsonl");
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0]["level"], 2);
  EXPECT_EQ(recorded[0]["replay"], replay) << "the report names its replay";
  const e2e::StoreState before = e2e::ReadStore(folder / "data" / "prefs.sqlite3");

  // Played back on another frame rate, in the same data folder: the store must not move.
  e2e::GameProcess replaying({"--headless", "--fixed-dt", "0.0333333", "--data-dir", (folder / "data").string(),
                              "--report", (folder / "replayed.jsonl").string(), "--replay", replay},
                             folder.path());
  ASSERT_EQ(ExitCode(replaying), 0) << replaying.Stderr();
  EXPECT_EQ(Played(folder / "replayed.jsonl"), recorded);
  const e2e::StoreState after = e2e::ReadStore(folder / "data" / "prefs.sqlite3");
  EXPECT_EQ(after.level, before.level);
  EXPECT_EQ(after.total, before.total);
}

TEST(Replays, AReplayThatCannotBeUsedIsRefusedWithOneLineAndExitTwo) {
  e2e::TestFolder folder("replay-refused");
  struct Case {
    const char* what;
    std::string contents;
    std::vector<std::string> extra;
    const char* expected;
  };
  const Case cases[] = {
      {"cut short", "{\"format\":\"slicerun-replay\",\"version\":1,", {}, "not JSON"},
      {"foreign", "{\"levels\": [1, 2, 3]}", {}, "not a slicerun replay"},
      {"an older program",
       "{\"format\":\"slicerun-replay\",\"version\":1,\"program\":\"0.0.1\",\"seed\":1,\"mode\":\"runner\",\"level\":1,"
       "\"screen\":[540,960],\"settings\":{},\"steps\":1,\"input\":[]}",
       {},
       "record it again"},
      {"given with its own seed", "", {"--seed", "4"}, "leave out --seed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const e2e::fs::path file = folder / "case.replay";
    if (!c.contents.empty()) std::ofstream(file, std::ios::trunc) << c.contents;
    std::vector<std::string> arguments = {"--headless", "--data-dir", (folder / "data").string(), "--replay", file.string()};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    e2e::GameProcess game(arguments, folder.path());
    EXPECT_EQ(ExitCode(game), 2);
    const std::string error = game.Stderr();
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(error.rfind("slicerun: ", 0), 0u) << error;
  }
}

}  // namespace
