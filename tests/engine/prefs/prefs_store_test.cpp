#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>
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

// Runs `work` while no file may grow beyond `bytes`: writes past it fail as on a full disk.
void OnAFullDisk(rlim_t bytes, const std::function<void()>& work) {
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  auto* previousHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = previous;
  limited.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limited);
  work();
  ::setrlimit(RLIMIT_FSIZE, &previous);
  ::signal(SIGXFSZ, previousHandler);
}

// A write that cannot be committed says why in a few words, stores nothing of itself, and the
// game's facade keeps that reason until a later write reaches the disk.
TEST(PrefsStore, AWriteOnAFullDiskGivesAShortReasonAndStoresNothing) {
  TempFolder folder;
  const auto file = folder / "prefs.sqlite3";
  engine::Prefs::Open(file);
  engine::Prefs::SetInts({{"CurrentLevel", 3}, {"TotalScore", 90}});
  EXPECT_EQ(engine::Prefs::SaveProblem(), "");
  const std::string big(200000, 'k');
  OnAFullDisk(std::filesystem::file_size(file) + 8192, [&] {
    try {
      engine::Prefs::Store().SetInts({{"CurrentLevel", 4}, {big, 1}});
      ADD_FAILURE() << "the write went through";
    } catch (const engine::PrefsWriteError& error) {
      EXPECT_EQ(error.reason(), "the disk is full or failing");
      EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
    engine::RecordingLog log;
    engine::Prefs::SetInts({{"CurrentLevel", 4}, {big, 1}});
    EXPECT_EQ(engine::Prefs::SaveProblem(), "the disk is full or failing");
    EXPECT_EQ(log.lines().size(), 1u) << "the failed write is logged";
  });
  EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel", 0), 3);
  EXPECT_FALSE(engine::Prefs::HasKey(big));
  engine::Prefs::SetInt("CurrentLevel", 4);  // room again
  EXPECT_EQ(engine::Prefs::SaveProblem(), "") << "a write that reached the disk clears the problem";
  engine::Prefs::Close();
  EXPECT_EQ(PrefsStore(file).GetInt("CurrentLevel"), 4);
}

// A store that can be read but not written (as an ordinary user: root writes anywhere) still gives
// the player's progress; what the run changes stays in memory, and every write says it was not
// saved. The child process drops root's rights first, when it has them.
TEST(Prefs, AStoreThatCannotBeWrittenIsStillRead) {
  struct Case {
    const char* name;
    mode_t folderMode;
    mode_t fileMode;
  };
  const Case cases[] = {
      {"a read-only folder", 0555, 0644},
      {"a read-only file in a writable folder", 0777, 0444},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto data = folder / "slicerun";
    { PrefsStore(data / "prefs.sqlite3").SetInts({{"CurrentLevel", 7}, {"TotalScore", 1234}}); }
    ::chmod((data / "prefs.sqlite3").c_str(), c.fileMode);
    ::chmod(data.c_str(), c.folderMode);
    ::chmod(folder.path().c_str(), 0755);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      std::string problems;
      if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) problems += "cannot drop root's rights; ";
      engine::SetLogSink([](std::string_view) {});
      engine::SetDataDirectory(data);
      engine::Prefs::Close();
      if (engine::Prefs::GetInt("CurrentLevel", 0) != 7) problems += "the stored level is not read; ";
      if (engine::Prefs::GetInt("TotalScore", 0) != 1234) problems += "the stored total is not read; ";
      engine::Prefs::SetInt("CurrentLevel", 8);
      if (engine::Prefs::SaveProblem().find("read-only") == std::string::npos)
        problems += "the write gave no reason naming the read-only store: '" + engine::Prefs::SaveProblem() + "'; ";
      if (engine::Prefs::GetInt("CurrentLevel", 0) != (c.folderMode == 0555 ? 8 : 7))
        problems += "the level in memory is " + std::to_string(engine::Prefs::GetInt("CurrentLevel", 0)) + "; ";
      (void)!::write(pipeEnds[1], problems.data(), problems.size());
      ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string problems;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) problems.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_EQ(problems, "");
    ::chmod(data.c_str(), 0755);
    EXPECT_EQ(PrefsStore(data / "prefs.sqlite3").GetInt("CurrentLevel"), 7) << "the file is left as it was";
  }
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

// A store opened ahead (on another thread, while the program starts) is the store a first use
// would have opened: it reads and writes the same file, and a data directory that cannot be made
// gives the same one log line and settings in memory. A switch before the first use wins.
TEST(Prefs, AStoreOpenedAheadIsTheOneAFirstUseWouldOpen) {
  struct Case {
    const char* name;
    bool folderUsable;
    bool switchToMemoryFirst;
  };
  const Case cases[] = {
      {"a usable data directory", true, false},
      {"a data directory that cannot be made", false, false},
      {"a switch to memory before the first use", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteBytes(folder / "plain-file", "not a folder");
    const auto data = c.folderUsable ? folder / "slicerun" : folder / "plain-file" / "slicerun";
    if (c.folderUsable) PrefsStore(data / "prefs.sqlite3").SetInt("CurrentLevel", 7);
    engine::SetDataDirectory(data);
    engine::Prefs::Close();
    engine::RecordingLog log;
    engine::Prefs::OpenAhead();
    if (c.switchToMemoryFirst) engine::Prefs::OpenInMemory();
    const bool readsTheFile = c.folderUsable && !c.switchToMemoryFirst;
    EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel", 0), readsTheFile ? 7 : 0);
    engine::Prefs::SetInt("CurrentLevel", 8);
    EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel", 0), 8);
    if (c.folderUsable) {
      EXPECT_EQ(PrefsStore(data / "prefs.sqlite3").GetInt("CurrentLevel"), readsTheFile ? 8 : 7);
      EXPECT_TRUE(log.lines().empty());
    } else {
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_NE(log.lines()[0].find("memory"), std::string::npos) << log.lines()[0];
    }
    engine::Prefs::Close();
  }
  engine::SetDataDirectory({});
}

}  // namespace
}  // namespace enginetest
