#pragma once
// Runs the built slicerun-author in a folder of the test's own (removed afterwards) and keeps
// what it printed and its exit status.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace authortest {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string out, err;
};

class ToolFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("slicerun-author-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // `environment` ("NAME=value ...") is set for the tool's run only.
  ToolRun Author(const std::string& args, const std::string& environment = "") const {
    const std::string out = (dir_.parent_path() / (dir_.filename().string() + ".out")).string();
    const std::string err = (dir_.parent_path() / (dir_.filename().string() + ".err")).string();
    const std::string command =
        environment + " '" + binary_ + "' " + args + " >'" + out + "' 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = Read(out);
    run.err = Read(err);
    fs::remove(out);
    fs::remove(err);
    return run;
  }
  // From now on runs a copy of the tool in bin/ of the test's folder, which finds its content
  // folder beside it (content/, returned), as an installed tool does: for files that refer to
  // prefabs of the test's own, which content files name by their path inside the content folder.
  fs::path UseOwnContentFolder() {
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "content");
    binary_ = (dir_ / "bin" / "slicerun-author").string();
    fs::copy_file(SLICERUN_AUTHOR_BINARY, binary_, fs::copy_options::overwrite_existing);
    return dir_ / "content";
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  std::string binary_ = SLICERUN_AUTHOR_BINARY;
};

}  // namespace authortest
