// slicerun-balance from outside: on the real game it writes a record per run, a table row per
// level and skill and the pictures; runs of a game that crashes, fails or hangs are reported with
// their seed, never lost.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Runs the balance program through the shell and judges it by its exit code, its log and the files
// it leaves in the output folder. Each test owns a Folder, emptied when it is made and deleted
// when it goes out of scope, so it must outlive every read of the log and the results. RunBalance
// turns a command line into an exit code and Read brings the files back as text. The second test
// puts a shell script in the game's place, and the last one builds its own command because it
// needs another standard output.
class Folder {
 public:
  // The process id and the test's suffix keep test processes running side by side apart; clearing
  // first removes what an earlier process with the same id may have left.
  explicit Folder(const std::string& name) : path_(fs::temp_directory_path() / ("slicerun-balance-test-" + std::to_string(::getpid()) + name)) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Binary mode keeps the picture's bytes as they are. A file that cannot be opened gives an empty
// string, not an error.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The exit code of the balance program with `arguments` (its standard error into `log`).
int RunBalance(const std::string& arguments, const fs::path& log) {
  // Everything goes to the shell unquoted, so arguments and paths must hold no spaces. The log is
  // overwritten by each call and tells of the latest run only.
  const std::string command = std::string(SLICERUN_BALANCE_BINARY) + " " + arguments + " >/dev/null 2>" + log.string();
  const int status = std::system(command.c_str());
  // -1 stands for a program that was ended by a signal or a shell that could not start, and equals
  // no exit code a test expects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BalanceProgram, PlaysTheRealGameIntoRecordsATableAndTheCurve) {
  Folder folder("-real");
  const fs::path out = folder / "out";
  // Two levels, one skill and two seeds make 2 x 1 x 2 = 4 runs, the four records expected below.
  ASSERT_EQ(RunBalance("--levels 1-2 --seeds 2 --skills expert --jobs 4 --out " + out.string(), folder / "log"), 0)
      << Read(folder / "log");
  const nlohmann::json records = nlohmann::json::parse(Read(out / "balance.json"));
  ASSERT_EQ(records.size(), 4u);
  for (const nlohmann::json& record : records) {
    SCOPED_TRACE(record.dump());
    EXPECT_EQ(record["run"], "finished");
    EXPECT_EQ(record["skill"], "expert");
    EXPECT_TRUE(record["seed"] == 1 || record["seed"] == 2);
    EXPECT_TRUE(record["level"] == 1 || record["level"] == 2) << "each run starts at its own level";
    EXPECT_TRUE(record["won"].is_boolean());
    EXPECT_TRUE(record.contains("pieces_built") && record.contains("multiplier"));
  }
  // The checks in the loop would also hold if all four runs played one level; this one rules that
  // out.
  EXPECT_NE(records[0]["level"], records[3]["level"]);
  const std::string table = Read(out / "balance.md");
  EXPECT_NE(table.find("| 1 | expert | 2 |"), std::string::npos) << table;
  EXPECT_NE(table.find("| 2 | expert | 2 |"), std::string::npos) << table;
  EXPECT_NE(table.find("Every run finished."), std::string::npos) << table;
  // rfind from position 0 can match only at the very start, so this asks whether the file begins
  // with the tag.
  EXPECT_EQ(Read(out / "difficulty.svg").rfind("<svg", 0), 0u);
  // The first byte of a PNG signature is not a letter; the name follows it.
  EXPECT_EQ(Read(out / "difficulty.png").substr(1, 3), "PNG");
}

// A stand-in for the game that fails in the way its seed names.
constexpr const char* kFakeGame = R"(#!/bin/sh
seed=; report=
while [ $# -gt 0 ]; do
  case "$1" in --seed) seed=$2; shift ;; --report) report=$2; shift ;; esac
  shift
done
case "$seed" in
  1) kill -SEGV $$ ;;
  2) sleep 60 ;;
  3) echo "level file content/levels/level0.json: no field 'rows'" >&2; exit 1 ;;
  4) exit 0 ;;
  *) echo '{"mode":"runner","level":1,"won":true,"pieces_built":40,"pieces_lost":0,"leg_pieces":12,"multiplier":3,"sim_seconds":20,"finale_seconds":3.5}' > "$report" ;;
esac
)";

TEST(BalanceProgram, RunsThatCrashFailHangOrSayNothingAreReportedWithTheirSeed) {
  Folder folder("-fake");
  const fs::path game = folder / "fake-game";
  {
    // The inner scope closes the script before it is run: its text is flushed by then, and Linux
    // refuses to execute a file still open for writing.
    std::ofstream script(game);
    script << kFakeGame;
  }
  fs::permissions(game, fs::perms::owner_all);
  const fs::path out = folder / "out";
  // Seeds 1 to 5 each pick one branch of the script, and the one-second timeout cuts the 60-second
  // sleep of seed 2 short.
  EXPECT_EQ(RunBalance("--levels 1 --seeds 5 --skills casual --timeout 1 --game " + game.string() + " --out " + out.string(),
                       folder / "log"),
            1)
      << "a run that did not finish fails the measurement";
  EXPECT_NE(Read(folder / "log").find("4 of 5 runs did not finish"), std::string::npos) << Read(folder / "log");
  const nlohmann::json records = nlohmann::json::parse(Read(out / "balance.json"));
  ASSERT_EQ(records.size(), 5u);
  struct Expected {
    const char* run;
    const char* problem;  // part of the record's problem
  };
  // Row i belongs to seed i + 1, so the rows must keep the order of the script's branches.
  const Expected expected[] = {{"crashed", "signal 11"},
                               {"hung", "still running after 1 s"},
                               {"crashed", "exit code 1: level file content/levels/level0.json: no field 'rows'"},
                               {"no report", "ended without a report line"},
                               {"finished", ""}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(records[i].dump());
    EXPECT_EQ(records[i]["seed"], i + 1);
    EXPECT_EQ(records[i]["level"], 1);
    EXPECT_EQ(records[i]["run"], expected[i].run);
    // The finished run has an empty text here, and its record is not asked for a problem at all.
    if (*expected[i].problem) {
      EXPECT_NE(records[i]["problem"].get<std::string>().find(expected[i].problem), std::string::npos);
    }
  }
  const std::string table = Read(out / "balance.md");
  // Seed 5 alone finished and won: 1 of 5 runs is 20 %.
  EXPECT_NE(table.find("| 1 | casual | 5 | 20 % |"), std::string::npos) << table;
  for (const char* line : {"level 1, casual, seed 1: crashed", "level 1, casual, seed 2: hung", "level 1, casual, seed 3: crashed",
                           "level 1, casual, seed 4: no report"})
    EXPECT_NE(table.find(line), std::string::npos) << line << "\n" << table;
}

TEST(BalanceProgram, AGameOrContentThatIsNotThereStopsItBeforeItPlays) {
  Folder folder("-missing");
  EXPECT_EQ(RunBalance("--game " + (folder / "none").string() + " --out " + (folder / "out").string(), folder / "log"), 2);
  EXPECT_NE(Read(folder / "log").find("--game: no program to run at"), std::string::npos) << Read(folder / "log");
  // The same log file is used again, so the message checked next can only come from this second
  // run.
  EXPECT_EQ(RunBalance("--content-dir " + (folder / "none").string() + " --out " + (folder / "out").string(), folder / "log"), 2);
  EXPECT_NE(Read(folder / "log").find("--content-dir: no folder"), std::string::npos) << Read(folder / "log");
  EXPECT_FALSE(fs::exists(folder / "out" / "balance.json"));
}

// What is printed must arrive: standard output on a full disk is exit 2 with one line.
TEST(BalanceProgram, StandardOutputThatCannotBeWrittenExitsTwo) {
  Folder folder("-full");
  // Writes to /dev/full fail as on a full disk; RunBalance would send the output to /dev/null
  // instead.
  const std::string command =
      std::string(SLICERUN_BALANCE_BINARY) + " --help >/dev/full 2>" + (folder / "log").string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(Read(folder / "log"), "slicerun-balance: cannot write to standard output: the disk is full\n");
}

}  // namespace
