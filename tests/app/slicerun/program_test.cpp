// slicerun as a player or a script starts it: outputs that cannot be written and content that
// cannot be found stop it at once with exit code 2; headless screenshots are real pictures;
// content is found beside the program wherever it is installed.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Starts the real program through the shell and checks its exit code, its standard error and the
// files it leaves. The fixture gives each test a folder with an empty data folder in it; Start
// runs the program headless on that data and returns a ProgramRun with the code and the error
// text. Tests prepare files, links or a copied program first, then start it and look at what
// changed. The test of unwritable standard output builds its own command, since Start discards
// that output.
struct ProgramRun {
  int status = -1;
  std::string err;
};

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    folder_ = fs::temp_directory_path() /
              ("slicerun-program-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "data");
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  // A file that cannot be opened reads as an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Runs `binary` headless with its save data in the test's folder.
  ProgramRun Start(const std::string& arguments, const std::string& binary = SLICERUN_BINARY,
                   const std::string& environment = "") const {
    const std::string err = Path("stderr.txt");
    // The environment is pasted directly before the program's name, so a setting must end with a
    // space. Single quotes let paths hold spaces, but not a single quote. A later start overwrites
    // the error file, which is why the text is copied into the result.
    const std::string command = environment + "'" + binary + "' --headless --data-dir '" + Path("data") + "' " + arguments +
                                " >/dev/null 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    // A program ended by a signal gives -1, which no test expects.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(err)};
  }

  fs::path folder_;
};

TEST_F(Program, WhatCannotBeUsedStopsItBeforeAnythingIsPlayed) {
  // The temporary stream closes at the end of the statement. A regular file in the middle of a
  // path means that no folder can be made below it.
  std::ofstream(Path("plain-file")) << "x";
  struct Case {
    std::string arguments, mentions;
  };
  const std::vector<Case> cases = {
      {"--content-dir '" + Path("no-content") + "'", "--content-dir: '" + Path("no-content") + "' is not a folder"},
      {"--report '" + Path("missing/report.jsonl") + "'", "--report: cannot write '" + Path("missing/report.jsonl") + "'"},
      {"--report '" + folder_.string() + "'", "it is a folder"},
      {"--screenshots '" + Path("plain-file/shots") + "'", "--screenshots: cannot write into the folder"},
      {"--fixed-dt 1e-7", "--fixed-dt: takes seconds from 0.0001"},
      {"--timings '" + Path("missing/timings.json") + "'", "--timings: cannot write '" + Path("missing/timings.json") + "'"},
      {"--report /dev/full", "--report: cannot write '/dev/full': it is a device, not a regular file"},
      {"--report '" + Path("device-link") + "'", "it is a device, not a regular file"},
  };
  // The last case names this link, so it must exist before the loop; it shows that a device is
  // recognised through a link too.
  fs::create_symlink("/dev/full", Path("device-link"));
  for (const Case& c : cases) {
    // The frame limit ends the run soon even if a bad argument were accepted.
    const ProgramRun run = Start("--frames 5 " + c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments << ": " << run.err;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    // All cases share one data folder, so anything written by one case would fail the later ones
    // as well.
    EXPECT_TRUE(fs::is_empty(Path("data"))) << c.arguments << ": nothing was saved, nothing played";
  }
}

TEST_F(Program, HeadlessScreenshotsAreDrawnOffscreen) {
  // The bot's won level shows every moment, each a real picture named after level and moment.
  const ProgramRun run = Start("--autoplay --levels 1 --fixed-dt 0.05 --screenshots '" + Path("shots") + "'");
  // Without a run that ended well the pictures below may not exist, so the test stops here and
  // shows the error text.
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* name : {"level01-1-first-touch.png", "level01-2-mid-level.png", "level01-3-check-gate.png",
                           "level01-4-finale.png", "level01-5-final-score.png"}) {
    const std::string png = Read(Path(std::string("shots/") + name));
    ASSERT_GT(png.size(), 1000u) << name << ": a real picture";
    // The letters follow the first byte of the PNG signature.
    EXPECT_EQ(png.substr(1, 3), "PNG") << name;
  }
  EXPECT_FALSE(fs::exists(Path("shots/frame_000060.png"))) << "no periodic frames besides the moments";
}

// The setting is placed before the command, so it holds for this one start and leaves the test
// process and the other tests alone.
TEST_F(Program, HeadlessScreenshotsWithoutOpenGLStopAtStart) {
  // SDL's offscreen driver draws through EGL: without it there is no picture to take.
  const ProgramRun run = Start("--frames 5 --screenshots '" + Path("shots") + "'", SLICERUN_BINARY,
                               "SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so ");
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("--screenshots needs OpenGL, which could not start offscreen"), std::string::npos) << run.err;
}

TEST_F(Program, AnEarlierRunsReportIsReplacedAtStart) {
  std::ofstream(Path("report.jsonl")) << "{\"level\": 7}\n";
  const ProgramRun run = Start("--frames 10 --report '" + Path("report.jsonl") + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  // The old line must be gone even though this run had nothing to put in its place.
  EXPECT_EQ(Read(Path("report.jsonl")), "") << "no level finished in this run";
}

// A report named through a link goes to the link's target, and the link stays; what a killed run
// left half-written (our temporary files, of a process that is gone) is cleared where the run
// writes, and nothing else is.
TEST_F(Program, AReportThroughALinkKeepsTheLinkAndLeftoversOfKilledRunsAreCleared) {
  fs::create_directories(Path("reports"));
  std::ofstream(Path("reports/real.jsonl")) << "{\"level\": 7}\n";
  fs::create_symlink(Path("reports/real.jsonl"), Path("report.jsonl"));
  // A child that ends at once supplies a process id that was real and now belongs to no running
  // process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit leaves without running the exit handlers or flushing the buffers copied from the test
  // process.
  if (child == 0) ::_exit(0);
  // Until it is waited for, an ended child keeps its id and would still count as existing.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string leftover = ".slicerun-" + std::to_string(child) + "-Ab12Cd";
  for (const char* folder : {"data", ""}) std::ofstream(Path(std::string(folder) + "/" + leftover)) << "half";
  // Shares the prefix but has no process id after it, so a clean-up that went by the prefix alone
  // would delete it and fail the last check.
  std::ofstream(Path("data/.slicerun-notes")) << "not ours";

  const ProgramRun run = Start("--frames 10 --report '" + Path("report.jsonl") + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  // Writing a new file over the link's own name would turn it into a regular file; both this and
  // the emptied target are needed to show that the link was followed.
  EXPECT_TRUE(fs::is_symlink(Path("report.jsonl")));
  EXPECT_EQ(Read(Path("reports/real.jsonl")), "") << "the link's target was replaced";
  EXPECT_FALSE(fs::exists(Path("data/" + leftover)));
  EXPECT_FALSE(fs::exists(Path(leftover)));
  EXPECT_TRUE(fs::exists(Path("data/.slicerun-notes")));
}

TEST_F(Program, StandardOutputThatCannotBeWrittenExitsTwo) {
  const std::string command = std::string("'") + SLICERUN_BINARY + "' --help >/dev/full 2>'" + Path("stderr.txt") + "'";
  const int raw = std::system(command.c_str());
  // The exit code means something only if the program ended by itself.
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  // The whole text is compared, so any further line on standard error fails the test.
  EXPECT_EQ(Read(Path("stderr.txt")), "slicerun: cannot write to standard output: the disk is full\n");
}

// What bench_startup reads: the boot scene's first frame, then the play scene's load request
// (after the boot scene's one-second wait) and first frame, on one clock.
TEST_F(Program, StartUpTimingsFollowTheScenesInTheOrderTheyWereShown) {
  struct Case {
    const char* frames;
    std::vector<int> scenes;
  };
  // Five frames end while the boot scene is still waiting, so only scene 0 is listed; 70 frames
  // reach scene 1.
  for (const Case& c : {Case{"5", {0}}, Case{"70", {0, 1}}}) {
    SCOPED_TRACE(std::string("--frames ") + c.frames);
    const ProgramRun run = Start(std::string("--frames ") + c.frames + " --timings '" + Path("timings.json") + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json timings = nlohmann::json::parse(Read(Path("timings.json")));
    const nlohmann::json& scenes = timings["scenes"];
    // Stops here on a wrong count, because the lines below index both lists by position.
    ASSERT_EQ(scenes.size(), c.scenes.size()) << timings;
    EXPECT_EQ(scenes[0]["first_frame_end_ns"], timings["first_frame_end_ns"]);
    // Starting from 0, the first scene only needs a request time above zero.
    long long previousEnd = 0;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
      EXPECT_EQ(scenes[i]["index"], c.scenes[i]);
      // Nanoseconds outgrow 32 bits after about 2.1 seconds, hence the wide type.
      const long long requested = scenes[i]["requested_ns"].get<long long>();
      const long long end = scenes[i]["first_frame_end_ns"].get<long long>();
      EXPECT_LT(requested, end);
      // Together with the check above this makes one strict chain: request 0, end 0, request 1,
      // end 1.
      EXPECT_GT(requested, previousEnd) << "scene " << i << " was asked for after the one before was shown";
      previousEnd = end;
    }
  }
}

TEST_F(Program, ContentIsFoundBesideTheProgramWhereverItIsInstalled) {
  // The layout of an installed program: bin and share side by side under one prefix.
  fs::create_directories(Path("prefix/bin"));
  fs::create_directories(Path("prefix/share/slicerun"));
  // A real copy, so that the program's own location is inside the prefix and not where it was
  // built.
  fs::copy_file(SLICERUN_BINARY, Path("prefix/bin/slicerun"));
  fs::create_directory_symlink(SLICERUN_CONTENT, Path("prefix/share/slicerun/content"));
  const ProgramRun installed = Start("--frames 30", Path("prefix/bin/slicerun"));
  EXPECT_EQ(installed.status, 0) << installed.err;

  fs::create_directories(Path("alone"));
  // The same program with no content folder near it must stop and name the option that helps.
  fs::copy_file(SLICERUN_BINARY, Path("alone/slicerun"));
  const ProgramRun alone = Start("--frames 30", Path("alone/slicerun"));
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.err.find("no content folder beside the program"), std::string::npos) << alone.err;
  EXPECT_NE(alone.err.find("--content-dir DIR"), std::string::npos) << alone.err;
  // Only the option differs from the start before, so it was the content alone that was lacking.
  const ProgramRun pointed = Start("--frames 30 --content-dir '" + std::string(SLICERUN_CONTENT) + "'", Path("alone/slicerun"));
  EXPECT_EQ(pointed.status, 0) << pointed.err;
}

}  // namespace
