#pragma once
// Runs one of the built programs from a test: a scratch folder of the test's own (removed after
// the test) and a run of the program through the shell, keeping its exit status and what it
// printed on standard output and standard error.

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

namespace testsupport {

struct ProgramRun {
  int status = -1;  // the exit code; -1 when the program did not exit (a signal)
  std::string out, err;
};

// A folder named after the program, the process and the running test, made at once and removed
// with everything in it when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (prefix + "-" + std::to_string(::getpid()) + "-" + (test ? test->name() : "outside-a-test"));
    std::filesystem::create_directories(dir_);
  }
  ~ScratchFolder() {
    std::error_code ignored;  // a test that made a folder unreadable must not throw here
    std::filesystem::remove_all(dir_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  // The names in the folder, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path dir_;
};

// The whole file; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `program` with `arguments` (shell words, quoted by the caller) in a shell; `shellPrefix`
// runs before it in the same shell ("ulimit -f 1;", "NAME=value "). What it prints goes to
// `outputBase`.out and .err, which are read and removed; `standardOutput`, when given, is where
// standard output goes instead ("/dev/full"), and nothing of it is read.
inline ProgramRun RunProgram(const std::string& program, const std::string& arguments, const std::string& shellPrefix,
                             const std::string& outputBase, const std::string& standardOutput = "") {
  const std::string out = outputBase + ".out", err = outputBase + ".err";
  const std::string command = shellPrefix + " '" + program + "' " + arguments + " >'" +
                              (standardOutput.empty() ? out : standardOutput) + "' 2>'" + err + "'";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (standardOutput.empty()) run.out = ReadFile(out);
  run.err = ReadFile(err);
  if (standardOutput.empty()) std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

}  // namespace testsupport
