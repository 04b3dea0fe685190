// The window module: a run without a window loads neither SDL2 nor GL (nor the module), one that
// draws loads them, and a module that is missing or unfit stops the game with one line naming it.

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game_process.h"

namespace e2e {
namespace {

struct Ended {
  int exitCode = -1;
  std::string error;  // standard error
};

// Runs `binary` with `arguments` and `extraEnvironment` ("NAME=value") added to this process's.
Ended RunProgram(const fs::path& binary, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& extraEnvironment, const fs::path& folder) {
  std::vector<std::string> all = {binary.string()};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = extraEnvironment;
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  for (char** entry = environ; *entry; ++entry) envp.push_back(*entry);
  envp.push_back(nullptr);
  const fs::path err = folder / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  Ended ended;
  if (failed) {
    ended.error = "cannot start " + binary.string();
    return ended;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ended.error = ReadFile(err);
  return ended;
}

TEST(WindowModule, OnlyARunThatDrawsLoadsSdlGlAndTheModule) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool draws;
  };
  TestFolder folder("window-module-loads");
  const Case cases[] = {
      {"headless", {"--headless", "--frames", "90"}, false},
      {"headless with pictures", {"--headless", "--frames", "90", "--screenshots", (folder / "pictures").string()}, true},
      {"windowed", {"--frames", "5"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--data-dir", (folder / c.name).string()});
    // The dynamic loader names every object it loads, at the start and by dlopen alike.
    const Ended ended = RunProgram(SLICERUN_GAME_BINARY, arguments, {"LD_DEBUG=files"}, folder.path());
    ASSERT_EQ(ended.exitCode, 0) << ended.error;
    for (const char* library : {"libSDL2-2.0.so", "libGL", "libOpenGL.so", "slicerun-window.so"}) {
      const bool loaded = ended.error.find(std::string("file=") + library) != std::string::npos ||
                          ended.error.find(std::string("/") + library) != std::string::npos;
      EXPECT_EQ(loaded, c.draws) << library;
    }
  }
}

TEST(WindowModule, AMissingOrUnfitModuleStopsTheGameWithOneLineNamingIt) {
  TestFolder folder("window-module-unfit");
  fs::create_directories(folder / "bin");
  const fs::path game = folder / "bin" / "slicerun";
  fs::copy_file(SLICERUN_GAME_BINARY, game);
  const fs::path module = folder / "lib" / "slicerun" / "slicerun-window.so";
  // A shared object that is not the window module: the maths library.
  Dl_info other{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cos)), &other), 0);
  struct Case {
    const char* name;
    const char* module;  // "": none; "junk": bytes that are no shared object; "other": another library
    const char* reason;
  };
  const Case cases[] = {
      {"no module", "", "cannot be loaded"},
      {"not a shared object", "junk", "cannot be loaded"},
      {"another shared object", "other", "is not one of this program's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder / "lib");
    fs::create_directories(module.parent_path());
    if (std::string(c.module) == "junk") std::ofstream(module) << "not a shared object\n";
    if (std::string(c.module) == "other") fs::copy_file(other.dli_fname, module);
    const Ended ended = RunProgram(game, {"--frames", "5", "--content-dir", SLICERUN_CONTENT, "--data-dir", (folder / "data").string()},
                                   {}, folder.path());
    EXPECT_EQ(ended.exitCode, 1);
    EXPECT_NE(ended.error.find("slicerun: the window module " + module.string()), std::string::npos) << ended.error;
    EXPECT_NE(ended.error.find(c.reason), std::string::npos) << ended.error;
    EXPECT_EQ(std::count(ended.error.begin(), ended.error.end(), '\n'), 1) << ended.error;
  }
}

}  // namespace
}  // namespace e2e
