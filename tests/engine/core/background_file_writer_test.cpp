// The background file writer: files end up with the newest contents asked for, a failed write is
// reported once with its reason, and writes after a failure still happen.

#include "engine/core/background_file_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <sstream>

namespace {

class BackgroundWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("slicerun-background-writes-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path folder_;
};

TEST_F(BackgroundWrites, TheNewestContentsOfEachFileAreOnDiskAfterFinish) {
  engine::BackgroundFileWriter writer;
  for (int i = 0; i < 50; ++i) {
    writer.Write(Path("report.jsonl"), "line " + std::to_string(i) + "\n");
    writer.Write(Path("other.txt"), std::to_string(i));
  }
  EXPECT_TRUE(writer.Finish().empty());
  EXPECT_EQ(Read(Path("report.jsonl")), "line 49\n");
  EXPECT_EQ(Read(Path("other.txt")), "49");
  EXPECT_FALSE(writer.TakeError());
}

TEST_F(BackgroundWrites, AFailedWriteIsReportedOnceAndLaterOnesStillHappen) {
  engine::BackgroundFileWriter writer;
  std::filesystem::create_directories(Path("in-the-way"));
  writer.Write(Path("in-the-way"), "lost");
  writer.Write(Path("kept.txt"), "kept");
  const std::vector<std::string> errors = writer.Finish();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("in-the-way"), std::string::npos) << errors[0];
  EXPECT_EQ(Read(Path("kept.txt")), "kept");
  EXPECT_TRUE(writer.Finish().empty()) << "a failure is handed out once";

  // A frame picks failures up without waiting: it sees this one within a few frames.
  writer.Write(Path("missing-folder/file.txt"), "x");
  std::optional<std::string> failure;
  for (int frame = 0; frame < 5000 && !failure; ++frame) {
    failure = writer.TakeError();
    if (!failure) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->find("missing-folder"), std::string::npos) << *failure;
  EXPECT_FALSE(writer.TakeError());
}

}  // namespace
