#pragma once
// A persistent store of integers under string keys, in one SQLite file.
//
// Every write is committed before the call returns (write-ahead log with full syncing), so a
// value that was set survives a crash of the program and a power loss. Keys are stored verbatim
// (any characters, including quotes); keys and values only ever reach SQLite as bound parameters.
//
// Opening: the file and its folder are created when missing. A file that is not a readable store
// (not a database, corrupt pages, a foreign table layout) is renamed aside to
// "<file>.damaged-<YYYYMMDD-HHMMSS>" (its -wal/-shm companions likewise), one log line says so,
// and a fresh store starts from defaults. Other failures (no permission, disk full) rename nothing
// and throw std::runtime_error naming the file.
//
// A write that cannot be committed throws PrefsWriteError, which also gives the reason in a few
// words for a player ("the disk is full"); nothing of that write is stored.

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One key and the value to store under it, for writes of several keys at once.
struct PrefsEntry {
  std::string_view key;
  int value;
};

class PrefsWriteError : public std::runtime_error {
 public:
  PrefsWriteError(const std::string& message, std::string reason)
      : std::runtime_error(message), reason_(std::move(reason)) {}
  // Why, in a few words: "the disk is full", "the save file or its folder is read-only", ...
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

class PrefsStore {
 public:
  explicit PrefsStore(std::filesystem::path file);
  // A store that lives in memory only, for runs whose data directory cannot be written.
  static std::unique_ptr<PrefsStore> InMemory();
  // Every entry of the store in `file`, read without writing anything (not even SQLite's lock
  // files, so a read-only folder works): for a store that can be read but not written. Throws
  // std::runtime_error when the file cannot be read as a store.
  static std::vector<std::pair<std::string, int>> ReadOnlyEntries(const std::filesystem::path& file);
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // The stored value, or `defaultValue` when the key is absent. A stored value that is not a
  // 32-bit integer (an edited file) gives the default with a log line naming the key.
  int GetInt(std::string_view key, int defaultValue = 0);
  void SetInt(std::string_view key, int value);
  // Stores every entry in one transaction: after a crash or a failed call either all of them are
  // on disk or none is (a later entry of the same key wins). Throws std::runtime_error, with
  // nothing stored, when a write fails.
  void SetInts(std::span<const PrefsEntry> entries);
  void SetInts(std::initializer_list<PrefsEntry> entries) { SetInts(std::span(entries.begin(), entries.size())); }
  bool HasKey(std::string_view key);
  // Every stored key with its value, in key order (values that are no 32-bit integer left out).
  std::vector<std::pair<std::string, int>> Entries();
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Transactions this store has committed since it was opened (each single write is one, a
  // SetInts is one): lets a caller see that values meant to go together went in one commit.
  long long commits() const { return commits_; }

  // Empty for an in-memory store.
  const std::filesystem::path& file() const { return file_; }
  // Where a damaged file was moved when this store was opened; empty when none was.
  const std::filesystem::path& setAside() const { return setAside_; }

 private:
  struct InMemoryTag {};
  explicit PrefsStore(InMemoryTag);
  void OpenAndPrepare(const std::string& location);
  void PrepareStatements();
  void CloseDatabase();
  sqlite3_stmt* Bind(sqlite3_stmt* statement, std::string_view key);
  void Upsert(std::string_view key, int value);
  void Run(sqlite3_stmt* statement, const char* what);
  // After every write that committed: passes it on to lasting storage where the platform asks.
  void Persisted();
  [[noreturn]] void Fail(const std::string& what, int code) const;
  [[noreturn]] void FailWrite(const std::string& what, int code) const;

  std::filesystem::path file_;
  std::filesystem::path setAside_;
  sqlite3* database_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* exists_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  long long commits_ = 0;
};

}  // namespace engine
