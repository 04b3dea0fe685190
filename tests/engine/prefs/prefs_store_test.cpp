#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_store.h"
#include "engine/services/data_directory.h"
#include "temp_folder.h"

namespace enginetest {
namespace {

using engine::PrefsStore;

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void Sql(const std::filesystem::path& file, const char* statement) {
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(database, statement, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(database);
}

TEST(PrefsStore, KeysAreStoredVerbatimAndValuesRoundTrip) {
  TempFolder folder;
  const std::pair<std::string, int> cases[] = {
      {"CurrentLevel", 7},
      {"it's \"quoted\"", -1},
      {"'); DROP TABLE prefs; --", INT_MAX},
      {"", INT_MIN},
      {"ünïcødé / ключ", 0},
      {std::string("nul\0inside", 10), 42},
      {"nul", 43},  // must not collide with the key above that starts the same
  };
  {
    PrefsStore store(folder / "prefs.sqlite3");
    for (const auto& [key, value] : cases) store.SetInt(key, value);
    store.SetInt("CurrentLevel", 8);  // overwrite
  }
  PrefsStore store(folder / "prefs.sqlite3");
  for (const auto& [key, value] : cases) {
    EXPECT_TRUE(store.HasKey(key)) << key;
    EXPECT_EQ(store.GetInt(key, 99), key == "CurrentLevel" ? 8 : value) << key;
  }
  EXPECT_FALSE(store.HasKey("TotalScore"));
  EXPECT_EQ(store.GetInt("TotalScore", 5), 5);
  store.DeleteKey("it's \"quoted\"");
  EXPECT_FALSE(store.HasKey("it's \"quoted\""));
  EXPECT_EQ(store.GetInt("it's \"quoted\"", 3), 3);
  EXPECT_TRUE(store.HasKey("CurrentLevel"));
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("CurrentLevel"));
}

// A write that returned must be on disk even if the process dies right after it, without closing
// the database: the child sets a value and kills itself.
TEST(PrefsStore, WriteSurvivesAKilledProcess) {
  TempFolder folder;
  const auto file = folder / "data" / "prefs.sqlite3";  // the folder does not exist yet
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PrefsStore store(file);
    store.SetInt("CurrentLevel", 12);
    store.SetInt("TotalScore", 340);
    raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  PrefsStore store(file);
  EXPECT_EQ(store.GetInt("CurrentLevel"), 12);
  EXPECT_EQ(store.GetInt("TotalScore"), 340);
  EXPECT_TRUE(store.setAside().empty());
}

TEST(PrefsStore, SeveralKeysAreWrittenTogetherOrNotAtAll) {
  TempFolder folder;
  const auto file = folder / "prefs.sqlite3";
  {
    PrefsStore store(file);
    store.SetInts({{"CurrentLevel", 4}, {"TotalScore", 120}, {"CurrentLevel", 5}});  // the later entry wins
    store.SetInts({});
  }
  {
    PrefsStore store(file);
    EXPECT_EQ(store.GetInt("CurrentLevel"), 5);
    EXPECT_EQ(store.GetInt("TotalScore"), 120);
  }
  // A write that fails part-way (here a trigger refuses the second key) leaves the first unstored.
  Sql(file, "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'Refused' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  PrefsStore store(file);
  EXPECT_THROW(store.SetInts({{"CurrentLevel", 6}, {"Refused", 1}}), std::runtime_error);
  EXPECT_EQ(store.GetInt("CurrentLevel"), 5);
  EXPECT_FALSE(store.HasKey("Refused"));
  store.SetInts({{"CurrentLevel", 7}, {"TotalScore", 150}});  // the store is usable afterwards
  EXPECT_EQ(PrefsStore(file).GetInt("CurrentLevel"), 7);
}

// A child writes two keys that always hold the same number, together, as fast as it can, and is
// killed at a random moment: afterwards the two must still agree.
TEST(PrefsStore, KeysWrittenTogetherAgreeAfterAKill) {
  TempFolder folder;
  const auto file = folder / "prefs.sqlite3";
  std::mt19937 random(20261223);
  int last = 0;
  for (int run = 0; run < 20; ++run) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PrefsStore store(file);
      for (int value = store.GetInt("CurrentLevel") + 1;; ++value) store.SetInts({{"CurrentLevel", value}, {"TotalScore", value}});
    }
    usleep(std::uniform_int_distribution<useconds_t>(2000, 30000)(random));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    PrefsStore store(file);
    ASSERT_TRUE(store.setAside().empty());
    const int level = store.GetInt("CurrentLevel");
    EXPECT_EQ(store.GetInt("TotalScore"), level) << "run " << run;
    EXPECT_GE(level, last) << "run " << run;
    last = level;
  }
  EXPECT_GT(last, 0);
}

struct Damage {
  const char* name;
  void (*spoil)(const std::filesystem::path& file);
};

const Damage kDamages[] = {
    {"not a database", [](const std::filesystem::path& file) { WriteBytes(file, std::string(4096, 'x')); }},
    {"foreign table layout",
     [](const std::filesystem::path& file) {
       std::filesystem::remove(file);
       Sql(file, "CREATE TABLE prefs (name TEXT, amount REAL)");
     }},
    {"overwritten pages",
     [](const std::filesystem::path& file) {
       // A real store with enough rows to span several pages, then garbage over its second page.
       std::filesystem::remove(file);
       {
         PrefsStore store(file);
         for (int i = 0; i < 400; ++i) store.SetInt("key number " + std::to_string(i), i);
       }
       std::string bytes = ReadBytes(file);
       ASSERT_GT(bytes.size(), 8192u);
       for (std::size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(0xA5);
       WriteBytes(file, bytes);
     }},
    {"a key overwritten in place, rows out of key order",
     [](const std::filesystem::path& file) {
       // Every page is well formed, so a quick check passes; but lookups and deletes then miss keys
       // that are there.
       std::filesystem::remove(file);
       { PrefsStore(file).SetInts({{"Alpha", 1}, {"Bravo", 2}, {"Charlie", 3}}); }
       std::string bytes = ReadBytes(file);
       const std::size_t at = bytes.find("Bravo");
       ASSERT_NE(at, std::string::npos);
       ASSERT_EQ(bytes.find("Bravo", at + 1), std::string::npos);
       bytes.replace(at, 5, "Zzzzz");
       WriteBytes(file, bytes);
     }},
};

TEST(PrefsStore, DamagedFileIsSetAsideAndDefaultsUsed) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    TempFolder folder;
    const auto file = folder / "prefs.sqlite3";
    damage.spoil(file);
    const std::string spoiled = ReadBytes(file);

    engine::RecordingLog log;
    PrefsStore store(file);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("damaged"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(store.setAside().string()), std::string::npos) << log.lines()[0];

    ASSERT_FALSE(store.setAside().empty());
    EXPECT_EQ(store.setAside().parent_path(), folder.path());
    EXPECT_EQ(store.setAside().filename().string().rfind("prefs.sqlite3.damaged-", 0), 0u);
    EXPECT_TRUE(ReadBytes(store.setAside()) == spoiled);  // renamed, not rewritten

    EXPECT_EQ(store.GetInt("key number 3", -1), -1);
    store.SetInt("CurrentLevel", 2);
    EXPECT_EQ(PrefsStore(file).GetInt("CurrentLevel"), 2);
  }
}

TEST(PrefsStore, ValueThatIsNoIntegerGivesTheDefaultWithALogLine) {
  TempFolder folder;
  const auto file = folder / "prefs.sqlite3";
  { PrefsStore store(file); }
  Sql(file, "INSERT INTO prefs VALUES ('Half', 2.5), ('Huge', 9000000000), ('Word', 'seven')");
  PrefsStore store(file);
  for (const char* key : {"Half", "Huge", "Word"}) {
    engine::RecordingLog log;
    EXPECT_EQ(store.GetInt(key, 4), 4) << key;
    ASSERT_EQ(log.lines().size(), 1u) << key;
    EXPECT_NE(log.lines()[0].find(key), std::string::npos);
  }
  EXPECT_TRUE(store.setAside().empty());
}

// Prefs, the static form game code uses, lives in the data directory and falls back to memory
// (saying so once) when that directory cannot be made.
TEST(Prefs, UsesTheDataDirectoryAndFallsBackToMemory) {
  TempFolder folder;
  engine::SetDataDirectory(folder / "slicerun");
  engine::Prefs::Close();
  engine::Prefs::SetInt("CurrentLevel", 3);
  EXPECT_TRUE(std::filesystem::exists(folder / "slicerun" / "prefs.sqlite3"));
  engine::Prefs::Close();
  EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel", 0), 3);
  engine::Prefs::DeleteKey("CurrentLevel");
  EXPECT_FALSE(engine::Prefs::HasKey("CurrentLevel"));

  WriteBytes(folder / "plain-file", "not a folder");
  engine::SetDataDirectory(folder / "plain-file" / "slicerun");
  engine::Prefs::Close();
  {
    engine::RecordingLog log;
    engine::Prefs::SetInt("TotalScore", 10);
    EXPECT_EQ(engine::Prefs::GetInt("TotalScore", 0), 10);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("memory"), std::string::npos) << log.lines()[0];
  }
  engine::Prefs::OpenInMemory();
  EXPECT_FALSE(engine::Prefs::HasKey("TotalScore"));  // fresh
  engine::Prefs::Close();
  engine::SetDataDirectory({});
}

}  // namespace
}  // namespace enginetest
