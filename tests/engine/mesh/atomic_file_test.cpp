// Files written whole: the old file stays until the new one is complete, and every failure names
// the file and the reason.

#include "engine/core/atomic_file.h"

#include <sys/stat.h>

#include "mesh_files_fixture.h"

namespace meshtest {
namespace {

using AtomicFile = MeshFiles;

TEST_F(AtomicFile, WritesAndReplacesKeepingTheFilesPermissions) {
  const std::string path = Path("out.txt");
  engine::WriteFileAtomically(path, "first");
  EXPECT_EQ(Read(path), "first");
  ::chmod(path.c_str(), 0640);
  engine::WriteFileAtomically(path, "second, longer");
  EXPECT_EQ(Read(path), "second, longer");
  struct stat status {};
  ::stat(path.c_str(), &status);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_EQ(FileCount(), 1u) << "no temporary file is left";
}

TEST_F(AtomicFile, FailuresNameTheFileAndLeaveTheOldOneWhole) {
  struct Case {
    std::string name;
    std::function<void(const std::string& path)> attempt;
    std::string reason;
  };
  const std::string big(64 * 1024, 'x');
  const std::vector<Case> cases = {
      {"missing folder", [&](const std::string&) { engine::WriteFileAtomically(Path("no/such/out.txt"), "x"); },
       "does not exist"},
      {"folder in the way", [&](const std::string&) { engine::WriteFileAtomically(folder_.string(), "x"); }, "it is a folder"},
      {"full disk", [&](const std::string& path) { OnAFullDisk(4096, [&] { engine::WriteFileAtomically(path, big); }); },
       "the disk is full"},
  };
  for (const Case& c : cases) {
    const std::string path = Write("kept.txt", "the old, complete contents");
    try {
      c.attempt(path);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const engine::FileWriteError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << c.name << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find("cannot write '"), std::string::npos) << error.what();
    }
    EXPECT_EQ(Read(path), "the old, complete contents") << c.name;
    EXPECT_EQ(FileCount(), 1u) << c.name << ": no temporary file is left";
  }
}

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

}  // namespace
}  // namespace meshtest
