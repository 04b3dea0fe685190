#pragma once
// Runs the built slicerun-author in a folder of the test's own (removed afterwards) and keeps
// what it printed and its exit status.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace authortest {

namespace fs = std::filesystem;

using ToolRun = testsupport::ProgramRun;

class ToolFixture : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  std::string Write(const std::string& name, const std::string& text) const { return scratch_.Write(name, text); }
  static std::string Read(const std::string& path) { return testsupport::ReadFile(path); }
  // `environment` ("NAME=value ...") is set for the tool's run only. What it prints is kept
  // beside the folder, so Files() lists only what the tool wrote.
  ToolRun Author(const std::string& args, const std::string& environment = "") const {
    return testsupport::RunProgram(binary_, args, environment, scratch_.dir().string());
  }
  // From now on runs a copy of the tool in bin/ of the test's folder, which finds its content
  // folder beside it (content/, returned), as an installed tool does: for files that refer to
  // prefabs of the test's own, which content files name by their path inside the content folder.
  fs::path UseOwnContentFolder() {
    const fs::path& dir = scratch_.dir();
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "content");
    binary_ = (dir / "bin" / "slicerun-author").string();
    fs::copy_file(SLICERUN_AUTHOR_BINARY, binary_, fs::copy_options::overwrite_existing);
    return dir / "content";
  }
  std::vector<std::string> Files() const { return scratch_.Files(); }

  testsupport::ScratchFolder scratch_{"slicerun-author-test"};
  std::string binary_ = SLICERUN_AUTHOR_BINARY;
};

}  // namespace authortest
