// The real game with save data that stops fitting on the disk: the headless run must not play on
// as if its wins were kept. It ends after the write that failed, says why on standard error, and
// exits with 2; the store keeps what was committed before.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "game_process.h"

namespace {

// Starts the game while no file may grow beyond `bytes` (the child keeps the limit; writes past
// it fail as on a full disk), then lifts the limit again for this process.
std::unique_ptr<e2e::GameProcess> StartOnAFullDisk(rlim_t bytes, const std::vector<std::string>& arguments,
                                                   const e2e::TestFolder& folder) {
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  auto* previousHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = previous;
  limited.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limited);
  auto game = std::make_unique<e2e::GameProcess>(arguments, folder.path());
  ::setrlimit(RLIMIT_FSIZE, &previous);
  ::signal(SIGXFSZ, previousHandler);
  return game;
}

TEST(SaveDataOnAFullDisk, TheHeadlessRunEndsWithTwoAndSaysWhy) {
  e2e::TestFolder folder("full-disk");
  const auto data = folder / "data";
  const std::vector<std::string> arguments = {"--headless", "--autoplay", "--levels", "12", "--seed", "1",
                                              "--fixed-dt", "0.05", "--data-dir", data.string()};
  // SQLite's shared index takes 32 kB and its log grows by a page (4 kB) with every commit: a few
  // levels' wins fit, the later ones do not.
  auto game = StartOnAFullDisk(40 * 1024, arguments, folder);
  const int status = game->Wait();
  const std::string error = game->Stderr();
  ASSERT_TRUE(WIFEXITED(status)) << error;
  EXPECT_EQ(WEXITSTATUS(status), 2) << error;
  EXPECT_NE(error.find("slicerun: progress cannot be saved: the disk is full"), std::string::npos) << error;
  const e2e::StoreState store = e2e::ReadStore(data / "prefs.sqlite3");
  EXPECT_EQ(store.integrity, "ok");
  ASSERT_TRUE(store.level) << "the levels won before the disk was full are kept";
  EXPECT_GT(*store.level, 1);
  EXPECT_LT(*store.level, 12) << "the run stopped long before its twelve levels";
}

}  // namespace
