#include "engine/prefs/prefs_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "engine/core/log.h"
#include "engine/services/browser_page.h"

namespace engine {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";

// Thrown while opening when the file's content, not the environment, is at fault.
struct Damaged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

bool IsDamageCode(int code) {
  const int primary = code & 0xff;
  // SQLITE_ERROR while opening means our statements do not fit the tables found: a foreign or
  // mangled layout.
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR;
}

std::string Describe(sqlite3* database, int code) {
  std::string text = sqlite3_errstr(code);
  if (database) {
    const char* message = sqlite3_errmsg(database);
    if (message && text != message) text += std::string(": ") + message;
  }
  return text;
}

// What keeps a write from the disk, in a few words for a player.
std::string WriteFailureReason(sqlite3* database, int code) {
  const int primary = code & 0xff;
  const int system = database ? sqlite3_system_errno(database) : 0;
  if (primary == SQLITE_FULL || system == ENOSPC || system == EDQUOT || system == EFBIG) return "the disk is full";
  if (primary == SQLITE_READONLY || system == EROFS || system == EACCES || system == EPERM)
    return "the save file or its folder is read-only";
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return "another program holds the save file";
  // A write the system cut short (a file size limit, a disk that filled up part-way) or a flush
  // that failed: SQLite gives no cause then.
  if (code == SQLITE_IOERR_WRITE || code == SQLITE_IOERR_FSYNC || code == SQLITE_IOERR_TRUNCATE ||
      code == SQLITE_IOERR_SHMSIZE)
    return "the disk is full or failing";
  return sqlite3_errstr(code);
}

void Check(sqlite3* database, int code, const char* what) {
  if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return;
  std::string message = std::string(what) + ": " + Describe(database, code);
  if (IsDamageCode(code)) throw Damaged(message);
  throw PrefsWriteError(message, WriteFailureReason(database, code));
}

// Runs a statement that returns at most one text row and gives that row's first column.
std::string QueryText(sqlite3* database, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  Check(database, sqlite3_prepare_v2(database, sql, -1, &statement, nullptr), sql);
  const int code = sqlite3_step(statement);
  std::string text;
  if (code == SQLITE_ROW && sqlite3_column_text(statement, 0))
    text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  Check(database, code, sql);
  return text;
}

sqlite3_stmt* Prepare(sqlite3* database, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  Check(database, sqlite3_prepare_v3(database, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr), sql);
  return statement;
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
  return std::filesystem::path(file.string() + suffix);
}

// Moves the damaged file (and the write-ahead log and index that belong to it) to a free name
// next to it. Renaming, not deleting, keeps the player's data for anyone who wants to rescue it.
std::filesystem::path SetAside(const std::filesystem::path& file) {
  const std::string base = ".damaged-" + Timestamp();
  std::filesystem::path aside = WithSuffix(file, base);
  for (int attempt = 2; std::filesystem::exists(aside); ++attempt)
    aside = WithSuffix(file, base + "-" + std::to_string(attempt));
  std::filesystem::rename(file, aside);
  for (const char* companion : {"-wal", "-shm"}) {
    std::error_code error;
    const std::filesystem::path path = WithSuffix(file, companion);
    if (std::filesystem::exists(path, error)) std::filesystem::rename(path, WithSuffix(aside, companion), error);
  }
  return aside;
}

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::move(file)) {
  std::error_code error;
  if (file_.has_parent_path()) {
    std::filesystem::create_directories(file_.parent_path(), error);
    if (error)
      throw PrefsWriteError("Save data: cannot create the folder " + file_.parent_path().string() + ": " + error.message(),
                            "the folder " + file_.parent_path().string() + " cannot be made (" + error.message() + ")");
  }
  try {
    OpenAndPrepare(file_.string());
    return;
  } catch (const Damaged& damage) {
    CloseDatabase();
    try {
      setAside_ = SetAside(file_);
    } catch (const std::exception& renameError) {
      throw std::runtime_error("Save data in " + file_.string() + " is damaged (" + damage.what() +
                               ") and cannot be moved aside: " + renameError.what());
    }
    Log("Save data in " + file_.string() + " was damaged (" + damage.what() + "); moved it to " +
        setAside_.string() + " and starting from defaults");
  } catch (...) {
    CloseDatabase();
    throw;
  }
  try {
    OpenAndPrepare(file_.string());
  } catch (...) {
    CloseDatabase();
    throw;
  }
}

PrefsStore::PrefsStore(InMemoryTag) { OpenAndPrepare(":memory:"); }

std::vector<std::pair<std::string, int>> PrefsStore::ReadOnlyEntries(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return {};
  // Read-only first, which still reads a write-ahead log left by a killed run where SQLite may
  // make its index file; "immutable" reads the main file alone, needing nothing beside it.
  std::string uri = "file:";
  for (const char c : file.string()) {
    if (c == '%') uri += "%25";
    else if (c == '?') uri += "%3f";
    else if (c == '#') uri += "%23";
    else uri += c;
  }
  std::string lastProblem;
  for (const char* how : {"?mode=ro", "?immutable=1"}) {
    sqlite3* database = nullptr;
    int code = sqlite3_open_v2((uri + how).c_str(), &database, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::vector<std::pair<std::string, int>> entries;
    sqlite3_stmt* statement = nullptr;
    bool hasTable = false;
    if (code == SQLITE_OK) {
      code = sqlite3_prepare_v2(database, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", -1,
                                &statement, nullptr);
      if (code == SQLITE_OK) code = sqlite3_step(statement);
      hasTable = code == SQLITE_ROW;
      if (code == SQLITE_ROW || code == SQLITE_DONE) code = SQLITE_OK;
      sqlite3_finalize(statement);
      statement = nullptr;
    }
    if (code == SQLITE_OK && !hasTable) {
      sqlite3_close_v2(database);
      return {};  // a store that was never written holds nothing
    }
    if (code == SQLITE_OK)
      code = sqlite3_prepare_v2(database, "SELECT key, value FROM prefs WHERE typeof(value) = 'integer' ORDER BY key", -1,
                                &statement, nullptr);
    if (code == SQLITE_OK) {
      while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        const sqlite3_int64 value = sqlite3_column_int64(statement, 1);
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (key && value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
          entries.emplace_back(std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0))),
                               static_cast<int>(value));
      }
      if (code == SQLITE_DONE) code = SQLITE_OK;
    }
    if (code != SQLITE_OK) lastProblem = Describe(database, code);
    sqlite3_finalize(statement);
    sqlite3_close_v2(database);
    if (code == SQLITE_OK) return entries;
  }
  throw std::runtime_error("Save data: cannot read " + file.string() + ": " + lastProblem);
}

std::unique_ptr<PrefsStore> PrefsStore::InMemory() { return std::unique_ptr<PrefsStore>(new PrefsStore(InMemoryTag{})); }

PrefsStore::~PrefsStore() { CloseDatabase(); }

void PrefsStore::OpenAndPrepare(const std::string& location) {
  const std::string where = location == ":memory:" ? "memory" : location;
  int code = sqlite3_open_v2(location.c_str(), &database_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK)
    throw std::runtime_error("Save data: cannot open " + where + ": " + Describe(database_, code));
  sqlite3_extended_result_codes(database_, 1);
  // Counted by SQLite itself, so every kind of write is seen, however it reaches the database.
  sqlite3_commit_hook(
      database_,
      [](void* store) {
        ++static_cast<PrefsStore*>(store)->commits_;
        return 0;  // 0 lets the commit go ahead
      },
      this);
  // Another copy of the game may hold the file for a moment.
  sqlite3_busy_timeout(database_, 2000);

  // Everything that can tell a damaged file runs before the first write, so that a file set
  // aside is byte for byte what was found. The first read fails on a file that is no database.
  // The full check, not quick_check: that one misses rows out of key order, with which lookups
  // and deletes miss keys that are there. The store is a few pages, so this costs next to nothing.
  const std::string check = QueryText(database_, "PRAGMA integrity_check");
  if (check != "ok") throw Damaged("integrity check: " + check);
  // An existing table must take our statements; preparing them writes nothing.
  if (QueryText(database_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'") != "0")
    PrepareStatements();

  const std::string mode = QueryText(database_, "PRAGMA journal_mode=WAL");
  if (location != ":memory:" && mode != "wal")
    throw std::runtime_error("Save data: " + where + " cannot use a write-ahead log (journal mode " + mode + ")");
  // FULL syncs the log on every commit: a write that returned survives a power loss.
  Check(database_, sqlite3_exec(database_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), "synchronous");
  Check(database_, sqlite3_exec(database_, kCreateTable, nullptr, nullptr, nullptr), "create table");
  if (!select_) PrepareStatements();
}

void PrefsStore::PrepareStatements() {
  select_ = Prepare(database_, "SELECT value FROM prefs WHERE key = ?1");
  upsert_ = Prepare(database_,
                    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  exists_ = Prepare(database_, "SELECT 1 FROM prefs WHERE key = ?1");
  delete_ = Prepare(database_, "DELETE FROM prefs WHERE key = ?1");
  deleteAll_ = Prepare(database_, "DELETE FROM prefs");
  // IMMEDIATE takes the write lock at once, so a busy store fails before anything is written.
  begin_ = Prepare(database_, "BEGIN IMMEDIATE");
  commit_ = Prepare(database_, "COMMIT");
  rollback_ = Prepare(database_, "ROLLBACK");
}

void PrefsStore::CloseDatabase() {
  for (sqlite3_stmt** statement : {&select_, &upsert_, &exists_, &delete_, &deleteAll_, &begin_, &commit_, &rollback_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  if (database_) sqlite3_close_v2(database_);
  database_ = nullptr;
}

sqlite3_stmt* PrefsStore::Bind(sqlite3_stmt* statement, std::string_view key) {
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  // SQLITE_TRANSIENT: SQLite takes its own copy, so the caller's view may die at once.
  const int code = sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (code != SQLITE_OK) Fail("bind key \"" + std::string(key) + "\"", code);
  return statement;
}

void PrefsStore::FailWrite(const std::string& what, int code) const {
  throw PrefsWriteError("Save data (" + (file_.empty() ? std::string("memory") : file_.string()) + "): " + what + ": " +
                            Describe(database_, code),
                        WriteFailureReason(database_, code));
}

void PrefsStore::Fail(const std::string& what, int code) const {
  throw std::runtime_error("Save data (" + (file_.empty() ? std::string("memory") : file_.string()) + "): " + what +
                           ": " + Describe(database_, code));
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) {
  sqlite3_stmt* statement = Bind(select_, key);
  const int code = sqlite3_step(statement);
  if (code == SQLITE_DONE) return defaultValue;
  if (code != SQLITE_ROW) Fail("read \"" + std::string(key) + "\"", code);
  const bool integer = sqlite3_column_type(statement, 0) == SQLITE_INTEGER;
  const sqlite3_int64 value = sqlite3_column_int64(statement, 0);
  sqlite3_reset(statement);
  if (!integer || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    Log("Save data: \"" + std::string(key) + "\" holds no 32-bit integer; using the default " +
        std::to_string(defaultValue));
    return defaultValue;
  }
  return static_cast<int>(value);
}

std::vector<std::pair<std::string, int>> PrefsStore::Entries() {
  constexpr const char* kSql = "SELECT key, value FROM prefs WHERE typeof(value) = 'integer' ORDER BY key";
  sqlite3_stmt* statement = nullptr;
  Check(database_, sqlite3_prepare_v2(database_, kSql, -1, &statement, nullptr), kSql);
  std::vector<std::pair<std::string, int>> entries;
  int code;
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
    const sqlite3_int64 value = sqlite3_column_int64(statement, 1);
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (key && value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
      entries.emplace_back(std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0))), static_cast<int>(value));
  }
  sqlite3_finalize(statement);
  if (code != SQLITE_DONE) Fail("read every entry", code);
  return entries;
}

void PrefsStore::Upsert(std::string_view key, int value) {
  sqlite3_stmt* statement = Bind(upsert_, key);
  sqlite3_bind_int64(statement, 2, value);
  const int code = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (code != SQLITE_DONE) FailWrite("store \"" + std::string(key) + "\" = " + std::to_string(value), code);
}

void PrefsStore::Run(sqlite3_stmt* statement, const char* what) {
  sqlite3_reset(statement);
  const int code = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (code != SQLITE_DONE) FailWrite(what, code);
}

// Outside an explicit transaction each statement commits on its own before step returns.
void PrefsStore::SetInt(std::string_view key, int value) {
  Upsert(key, value);
  Persisted();
}

void PrefsStore::SetInts(std::span<const PrefsEntry> entries) {
  Run(begin_, "begin a transaction");
  try {
    for (const PrefsEntry& entry : entries) Upsert(entry.key, entry.value);
    Run(commit_, "commit");
    Persisted();
  } catch (...) {
    // A failed COMMIT may leave the transaction open; rolling back undoes every entry. When
    // SQLite already rolled back by itself the statement fails harmlessly.
    if (!sqlite3_get_autocommit(database_)) {
      sqlite3_reset(rollback_);
      sqlite3_step(rollback_);
      sqlite3_reset(rollback_);
    }
    throw;
  }
}

bool PrefsStore::HasKey(std::string_view key) {
  sqlite3_stmt* statement = Bind(exists_, key);
  const int code = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (code != SQLITE_ROW && code != SQLITE_DONE) Fail("look up \"" + std::string(key) + "\"", code);
  return code == SQLITE_ROW;
}

void PrefsStore::DeleteKey(std::string_view key) {
  sqlite3_stmt* statement = Bind(delete_, key);
  const int code = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (code != SQLITE_DONE) FailWrite("delete \"" + std::string(key) + "\"", code);
  Persisted();
}

void PrefsStore::DeleteAll() {
  sqlite3_reset(deleteAll_);
  const int code = sqlite3_step(deleteAll_);
  sqlite3_reset(deleteAll_);
  if (code != SQLITE_DONE) FailWrite("delete every key", code);
  Persisted();
}

void PrefsStore::Persisted() {
  // A committed write is on disk; in a browser it reaches lasting storage only through a copy.
  if (!file_.empty()) PersistDataFolder();
}

}  // namespace engine
