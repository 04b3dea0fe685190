#pragma once
// The headless game as a child process, for tests that stop it from outside (signals, kills) and
// then read what it left on disk: its save data, its report and its standard error.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

// A fresh folder for one test's data, removed afterwards.
class TestFolder {
 public:
  explicit TestFolder(const std::string& name)
      : path_(fs::temp_directory_path() / ("slicerun-e2e-" + std::to_string(::getpid()) + "-" + name)) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The complete lines of a --report file; a line cut short by a kill is left out.
inline std::vector<nlohmann::json> ReadReport(const fs::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    if (!parsed.is_discarded()) lines.push_back(std::move(parsed));
  }
  return lines;
}

// The level a run resumes at after the reported level: the next one after a win, the same after
// a failure.
inline int LevelAfter(const nlohmann::json& line) { return line["level"].get<int>() + (line["won"].get<bool>() ? 1 : 0); }

// The game started headless with `arguments` (after the program name); its standard output and
// error go to files in `folder`.
class GameProcess {
 public:
  GameProcess(const std::vector<std::string>& arguments, const fs::path& folder)
      : out_(folder / "stdout.txt"), err_(folder / "stderr.txt") {
    std::vector<std::string> all = {SLICERUN_GAME_BINARY};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
      ADD_FAILURE() << "cannot start " << argv[0];
      pid_ = -1;
    }
  }
  ~GameProcess() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  void Signal(int signal) const {
    if (pid_ > 0 && !status_) kill(pid_, signal);  // not reaped yet, so the id is still ours
  }
  // The raw wait status.
  int Wait() {
    if (!status_ && pid_ > 0) {
      int status = 0;
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      status_ = status;
    }
    return status_.value_or(-1);
  }
  // True once the process has ended, without blocking.
  bool Ended() {
    if (status_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_.has_value();
  }
  std::string Stderr() const { return ReadFile(err_); }

 private:
  fs::path out_, err_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Waits (polling) until `done` holds or `seconds` pass; false on timeout.
template <typename Done>
bool WaitFor(Done done, double seconds = 20.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// What a store holds after a run, read with SQLite directly (so nothing of the game's own
// recovery hides damage).
struct StoreState {
  bool exists = false;
  std::string integrity;             // "ok" for a sound file
  std::optional<long long> level;    // "CurrentLevel", when stored
  std::optional<long long> total;    // "TotalScore", when stored
  std::vector<std::string> nonIntegers;  // keys whose value is no integer
};

inline StoreState ReadStore(const fs::path& file) {
  StoreState state;
  if (!fs::exists(file)) return state;
  state.exists = true;
  sqlite3* database = nullptr;
  // Read-write: opening a file with a write-ahead log may need to recover it, as the game's next
  // start would.
  if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    state.integrity = std::string("cannot open: ") + sqlite3_errmsg(database);
    sqlite3_close(database);
    return state;
  }
  auto each = [&](const char* sql, auto&& row) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
    while (sqlite3_step(statement) == SQLITE_ROW) row(statement);
    sqlite3_finalize(statement);
    return true;
  };
  each("PRAGMA integrity_check", [&](sqlite3_stmt* row) {
    state.integrity += reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
  });
  // The table is missing only when the run ended before its first write.
  each("SELECT key, value FROM prefs", [&](sqlite3_stmt* row) {
    const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) state.nonIntegers.push_back(key);
    else if (key == "CurrentLevel") state.level = sqlite3_column_int64(row, 1);
    else if (key == "TotalScore") state.total = sqlite3_column_int64(row, 1);
  });
  sqlite3_close(database);
  return state;
}

}  // namespace e2e
