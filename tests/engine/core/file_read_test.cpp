// Whole-file reads: what is refused (and that it is refused without waiting), and the nesting
// check that runs before any JSON is parsed.

#include "engine/core/file_read.h"
#include "engine/core/json_nesting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

namespace {

namespace fs = std::filesystem;

class FileRead : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("slicerun-read-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(FileRead, ReadsRegularFilesAndLinksToThem) {
  std::ofstream(Path("level.json"), std::ios::binary) << std::string("{\"a\": 1}\0tail", 13);
  fs::create_symlink(Path("level.json"), Path("link.json"));
  EXPECT_EQ(engine::ReadWholeFile(Path("level.json"), engine::FileKind::kJsonDocument), std::string("{\"a\": 1}\0tail", 13));
  EXPECT_EQ(engine::ReadWholeFileBytes(Path("link.json"), engine::FileKind::kSound).size(), 13u);
  std::ofstream(Path("empty.wav"));
  EXPECT_TRUE(engine::ReadWholeFile(Path("empty.wav"), engine::FileKind::kSound).empty());
}

// Each refusal names the file; none of them may block (a pipe without a writer would wait for
// ever if it were opened), so each read runs against a time limit.
TEST_F(FileRead, RefusesWhatIsNoRegularFileWithoutOpeningIt) {
  ASSERT_EQ(::mkfifo(Path("pipe.wav").c_str(), 0600), 0);
  fs::create_symlink(Path("pipe.wav"), Path("link-to-pipe.wav"));
  fs::create_symlink("/dev/zero", Path("zero.wav"));
  fs::create_directories(Path("folder.wav"));
  {
    std::ofstream shader(Path("big.glsl"), std::ios::binary);
    shader << std::string(engine::FileSizeLimit(engine::FileKind::kShader) + 1, ' ');
  }
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"pipe.wav", "not a regular file"},       {"link-to-pipe.wav", "not a regular file"},
      {"zero.wav", "not a regular file"},       {"folder.wav", "is a folder"},
      {"missing.wav", "No such file or directory"}, {"big.glsl", "more than the 1048576 bytes a shader file may hold"},
  };
  for (const auto& [name, problem] : cases) {
    const engine::FileKind kind = name.ends_with(".glsl") ? engine::FileKind::kShader : engine::FileKind::kSound;
    auto read = std::async(std::launch::async, [&, path = Path(name)] {
      try {
        engine::ReadWholeFile(path, kind);
        return std::string("read");
      } catch (const engine::FileReadError& error) {
        return std::string(error.what());
      }
    });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Unblock the reader so that the test can end: open the pipe for writing and close it.
      std::ofstream(Path("pipe.wav")).close();
      FAIL() << name << ": the read waited";
    }
    const std::string message = read.get();
    EXPECT_NE(message.find(problem), std::string::npos) << name << ": " << message;
    EXPECT_NE(message.find(Path(name)), std::string::npos) << message;
  }
}

TEST(JsonNesting, CountsListsAndObjectsOutsideStringsWithoutRecursion) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::optional<std::size_t> line;  // where it first goes too deep
  };
  const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  const std::vector<Case> cases = {
      {"{\"a\": [1, {\"b\": 2}]}", 3, std::nullopt},
      {"{\"a\": [1, {\"b\": 2}]}", 2, 1},
      {"{\n\"a\": \"[[[[{{{{\",\n\"b\": [\n[\n]]}", 2, 4},  // brackets inside strings do not count
      {"[\"\\\"[[[\", [[]]]", 2, 1},                       // nor after an escaped quote
      {"[][][][][][][][]", 1, std::nullopt},               // siblings are no deeper
      {"]]]][[", 1, 1},                                    // stray closers do not buy depth
      {deep, 128, 1},
      {deep, 1000000, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(engine::LineNestedTooDeep(c.text, c.limit), c.line);
  }
  EXPECT_EQ(engine::JsonNestingProblem(deep), "nests lists and objects more than 128 levels deep (line 1)");
}

}  // namespace
