// Files written whole: the old file stays until the new one is complete, and every failure names
// the file and the reason.

#include "engine/core/atomic_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "mesh_files_fixture.h"

namespace meshtest {
namespace {

using AtomicFile = MeshFiles;

// The mode is changed between two writes to one path, so the second write has to carry the old
// file's mode over to its replacement. 0640 differs from the 0600 or 0644 that a new file commonly
// starts with, so default permissions would hardly pass.
TEST_F(AtomicFile, WritesAndReplacesKeepingTheFilesPermissions) {
  const std::string path = Path("out.txt");
  engine::WriteFileAtomically(path, "first");
  EXPECT_EQ(Read(path), "first");
  ::chmod(path.c_str(), 0640);
  engine::WriteFileAtomically(path, "second, longer");
  EXPECT_EQ(Read(path), "second, longer");
  struct stat status {};
  ::stat(path.c_str(), &status);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  // The count takes in names with a leading dot, so a forgotten temporary file would make it 2.
  EXPECT_EQ(FileCount(), 1u) << "no temporary file is left";
}

TEST_F(AtomicFile, FailuresNameTheFileAndLeaveTheOldOneWhole) {
  struct Case {
    std::string name;
    // The argument is kept.txt. The full disk case alone writes to it; the other two ignore it and
    // aim at paths that cannot be written.
    std::function<void(const std::string& path)> attempt;
    std::string reason;
  };
  // 65536 bytes against a limit of 4096: the write fails after it has begun, when a writer working
  // in place would already have destroyed the old contents.
  const std::string big(64 * 1024, 'x');
  const std::vector<Case> cases = {
      {"missing folder", [&](const std::string&) { engine::WriteFileAtomically(Path("no/such/out.txt"), "x"); },
       "does not exist"},
      {"folder in the way", [&](const std::string&) { engine::WriteFileAtomically(folder_.string(), "x"); }, "it is a folder"},
      {"full disk", [&](const std::string& path) { OnAFullDisk(4096, [&] { engine::WriteFileAtomically(path, big); }); },
       "the disk is full"},
  };
  for (const Case& c : cases) {
    // Written anew for each case, and with a plain stream, so the starting contents do not depend
    // on the code under test.
    const std::string path = Write("kept.txt", "the old, complete contents");
    try {
      c.attempt(path);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const engine::FileWriteError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << c.name << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find("cannot write '"), std::string::npos) << error.what();
    }
    EXPECT_EQ(Read(path), "the old, complete contents") << c.name;
    // Folders count too, so this also shows that the missing folder case did not create "no".
    EXPECT_EQ(FileCount(), 1u) << c.name << ": no temporary file is left";
  }
}

// The two checks differ on what is missing: the file check refuses a path whose folder does not
// exist, while the folder check makes the folder, parents included.
TEST_F(AtomicFile, StartUpChecksRefuseWhatCannotBeWritten) {
  EXPECT_NO_THROW(engine::CheckFileWritable(Path("report.jsonl")));
  EXPECT_FALSE(std::filesystem::exists(Path("report.jsonl"))) << "the check writes nothing that stays";
  EXPECT_THROW(engine::CheckFileWritable(Path("missing/report.jsonl")), engine::FileWriteError);
  EXPECT_NO_THROW(engine::CheckFolderWritable(Path("shots/new")));
  EXPECT_TRUE(std::filesystem::is_directory(Path("shots/new"))) << "a missing screenshot folder is made";
  const std::string file = Write("plain.txt", "x");
  EXPECT_THROW(engine::CheckFolderWritable(file), engine::FileWriteError);
  EXPECT_THROW(engine::CheckFolderWritable(file + "/below"), engine::FileWriteError);
}

// Renaming a finished file onto the link's own path would replace the link with a regular file, so
// the write has to find the link's target first and replace that.
TEST_F(AtomicFile, ALinkIsWrittenThroughAndStaysALink) {
  namespace fs = std::filesystem;
  const std::string target = Write("real/report.jsonl", "old");
  struct Case {
    const char* name;
    std::string link;
    // Stored in the link as it stands. A relative one is resolved from the link's folder, not from
    // the working directory.
    fs::path pointsTo;
    std::string written;  // the file that must hold the new contents
  };
  // The order matters: the third link points to the first, which must exist by then. Three cases
  // share one target, and each writes its own text, so a write that went elsewhere would leave the
  // previous case's text to be found.
  const std::vector<Case> cases = {
      {"absolute link", Path("absolute.jsonl"), target, target},
      {"relative link", Path("relative.jsonl"), "real/report.jsonl", target},
      {"link to a link", Path("chain.jsonl"), Path("absolute.jsonl"), target},
      {"link to no file yet", Path("dangling.jsonl"), "real/new.jsonl", Path("real/new.jsonl")},
  };
  for (const Case& c : cases) {
    fs::create_symlink(c.pointsTo, c.link);
    engine::WriteFileAtomically(c.link, std::string("by ") + c.name);
    EXPECT_TRUE(fs::is_symlink(c.link)) << c.name << ": the link is kept";
    // read_symlink follows a single step, so the chain must still name absolute.jsonl and not the
    // final target.
    EXPECT_EQ(fs::read_symlink(c.link), c.pointsTo) << c.name;
    EXPECT_EQ(Read(c.written), std::string("by ") + c.name) << c.name;
  }
  std::size_t inReal = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Path("real"))) ++inReal;
  // The two are report.jsonl and new.jsonl, the latter created through the dangling link.
  EXPECT_EQ(inReal, 2u) << "no temporary file is left beside the target";
}

TEST_F(AtomicFile, WhatIsNoRegularFileIsRefusedAndLeftAlone) {
  namespace fs = std::filesystem;
  // Opening a pipe for writing normally waits until a reader comes, and there is none here, so the
  // refusal has to come before such an open.
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  fs::create_directories(Path("folder"));
  fs::create_symlink(Path("folder"), Path("link-to-folder"));
  // Writes to /dev/full fail for lack of space. The exact message below therefore shows that the
  // kind of file was the reason, not a failed write.
  fs::create_symlink("/dev/full", Path("link-to-device"));
  struct Case {
    std::string path;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"/dev/full", "it is a device, not a regular file"},
      {Path("link-to-device"), "it is a device, not a regular file"},
      {Path("pipe"), "it is a named pipe, not a regular file"},
      {Path("folder"), "it is a folder"},
      {Path("link-to-folder"), "it is a folder"},
  };
  for (const Case& c : cases) {
    // The check and the write must refuse with the same words, so a bad path reads alike at
    // start-up and later.
    for (bool check : {false, true}) {
      try {
        if (check) engine::CheckFileWritable(c.path);
        else engine::WriteFileAtomically(c.path, "x");
        ADD_FAILURE() << c.path << ": no error";
      } catch (const engine::FileWriteError& error) {
        // The message names the path as the caller gave it: for a link, the link and not what it
        // points to.
        EXPECT_EQ(std::string(error.what()), "cannot write '" + c.path + "': " + c.reason);
      }
    }
  }
  struct stat status {};
  // With enough rights, a rename onto /dev/full would put a regular file in the device's place.
  ASSERT_EQ(::stat("/dev/full", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device is still a device";
  EXPECT_TRUE(fs::is_fifo(Path("pipe")));
  EXPECT_TRUE(fs::is_symlink(Path("link-to-device")));
  // The pipe, the folder and the two links.
  EXPECT_EQ(FileCount(), 4u) << "no temporary file is left";
}

// 255 bytes is the usual limit for one name on Linux file systems. A temporary name built by
// adding to the target's name would pass it and fail.
TEST_F(AtomicFile, TheLongestNameTheSystemAllowsCanBeWritten) {
  const std::string name(255, 'n');
  engine::CheckFileWritable(Path(name));
  engine::WriteFileAtomically(Path(name), "long");
  EXPECT_EQ(Read(Path(name)), "long");
  EXPECT_EQ(FileCount(), 1u);
}

// Fails the way fsync does: -1 returned, the reason in errno.
int FailingFlush(int) {
  errno = EIO;
  return -1;
}

TEST_F(AtomicFile, AFailedFlushToDiskNamesTheFileAndKeepsTheOldOne) {
  const std::string path = Write("kept.txt", "the old, complete contents");
  // The replacement outlasts this test, so the previous function is kept and put back below;
  // otherwise later writes in this process would fail as well.
  const engine::FileFlush previous = engine::ReplaceFileFlush(&FailingFlush);
  try {
    engine::WriteFileAtomically(path, "new contents that never reached the disk");
    ADD_FAILURE() << "no error";
  } catch (const engine::FileWriteError& error) {
    // The text must be that of the flush's errno, so the value has to survive whatever clean-up
    // comes before the message is built.
    EXPECT_EQ(std::string(error.what()), "cannot write '" + path + "': " + std::strerror(EIO));
  }
  engine::ReplaceFileFlush(previous);
  EXPECT_EQ(Read(path), "the old, complete contents");
  EXPECT_EQ(FileCount(), 1u) << "no temporary file is left";
}

TEST_F(AtomicFile, LeftoversOfKilledWritersAreRemovedAndNothingElse) {
  namespace fs = std::filesystem;
  // A process that has ended: its id is free (and not taken again within the test).
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit skips the exit handlers and buffered output that the child copied from the test program.
  if (child == 0) ::_exit(0);
  // Until it is waited for, an ended child still holds its process id and would look alive.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string gone = std::to_string(child);
  const std::string alive = std::to_string(::getpid());
  const std::vector<std::string> removed = {".slicerun-" + gone + "-a1B2c3", ".slicerun-" + gone + "-XXXXXX"};
  // The near misses each break one part of the name: the length or characters of the six-character
  // ending, the process id, or the leading dot.
  const std::vector<std::string> kept = {
      ".slicerun-" + alive + "-a1B2c3",  // a write of this process in progress
      ".slicerun-1-a1B2c3",              // of a process that runs
      ".slicerun-" + gone + "-a1B2c",    // not the pattern: one character short
      ".slicerun-" + gone + "-a1B2c3d",
      ".slicerun-" + gone + "-a1B-c3",
      ".slicerun--a1B2c3",
      ".slicerun-" + gone + "x-a1B2c3",
      "slicerun-" + gone + "-a1B2c3",
      "report.jsonl",
  };
  for (const auto& name : removed) Write(name, "half");
  for (const auto& name : kept) Write(name, "keep");
  fs::create_directories(Path(".slicerun-" + gone + "-folder"));  // a folder of that name is no file of ours
  Write("below/.slicerun-" + gone + "-a1B2c3", "not in the folder itself");

  // Only the two regular files count; the search neither takes the folder nor goes down into
  // "below".
  EXPECT_EQ(engine::RemoveLeftoverTemporaries(folder_.string()), 2);
  for (const auto& name : removed) EXPECT_FALSE(fs::exists(Path(name))) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(Path(name))) << name;
  EXPECT_TRUE(fs::exists(Path(".slicerun-" + gone + "-folder")));
  EXPECT_TRUE(fs::exists(Path("below/.slicerun-" + gone + "-a1B2c3")));
  // A folder that does not exist gives 0, not an error.
  EXPECT_EQ(engine::RemoveLeftoverTemporaries(Path("no-such-folder")), 0);
}

// other.obj holds the same text as mesh.obj, so comparing contents would wrongly call them one
// file.
TEST_F(AtomicFile, SameFileSeesThroughLinksAndOtherSpellings) {
  namespace fs = std::filesystem;
  const std::string file = Write("mesh.obj", "v 0 0 0");
  Write("other.obj", "v 0 0 0");
  fs::create_symlink(file, Path("link.obj"));
  // A hard link is a second name for the same file, which resolving paths cannot reveal; the
  // files' identity has to be compared.
  fs::create_hard_link(file, Path("hard.obj"));
  EXPECT_TRUE(engine::SameFile(file, Path("link.obj")));
  EXPECT_TRUE(engine::SameFile(file, Path("hard.obj")));
  fs::create_directories(Path("below"));
  EXPECT_TRUE(engine::SameFile(file, Path("below/../mesh.obj")));
  EXPECT_FALSE(engine::SameFile(file, Path("other.obj")));
  EXPECT_FALSE(engine::SameFile(file, Path("missing.obj")));
}

}  // namespace
}  // namespace meshtest
