// The save data of the real game under kills: the headless bot wins and loses levels in a child
// process that is killed with SIGKILL at random moments, over and over on one data folder. After
// every kill the store must open, pass SQLite's integrity check, hold only values some run really
// wrote, and never go back.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game_process.h"

namespace {

using e2e::GameProcess;

std::vector<std::string> Arguments(const e2e::TestFolder& folder, int levels, int seed) {
  return {"--headless", "--autoplay", "--fixed-dt", "0.1", "--levels", std::to_string(levels),
          "--seed", std::to_string(seed), "--data-dir", (folder / "data").string(),
          "--report", (folder / "report.jsonl").string()};
}

TEST(SaveDataUnderKills, StoreStaysSoundAndNeverGoesBack) {
  e2e::TestFolder folder("kills");
  const auto store = folder / "data" / "prefs.sqlite3";
  std::mt19937 random(1612);

  // One run to the end first: it says how long a run takes here (sanitizer builds are slower), so
  // that the kills fall before, during and after the moments that write.
  const auto begin = std::chrono::steady_clock::now();
  {
    GameProcess game(Arguments(folder, 2, 1), folder.path());
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << game.Stderr();
  }
  const double runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  e2e::StoreState first = e2e::ReadStore(store);
  ASSERT_EQ(first.integrity, "ok");
  ASSERT_TRUE(first.level);
  long long stored = *first.level;

  int killed = 0, finished = 0, advanced = 0;
  for (int run = 0; run < 200; ++run) {
    SCOPED_TRACE("run " + std::to_string(run) + ", stored level " + std::to_string(stored));
    std::filesystem::remove(folder / "report.jsonl");
    const int levels = std::uniform_int_distribution<int>(1, 3)(random);
    GameProcess game(Arguments(folder, levels, run), folder.path());
    const double delay = std::uniform_real_distribution<double>(0.0, 1.3 * runSeconds * levels / 2.0)(random);
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    const bool endedAlone = game.Ended();
    game.Signal(SIGKILL);
    const int status = game.Wait();
    const bool wasKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ASSERT_TRUE(wasKilled || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status << ": " << game.Stderr();
    ASSERT_TRUE(!endedAlone || !wasKilled);
    (wasKilled ? killed : finished) += 1;

    // The run resumed at the stored level, and the one value it may have written is where it was
    // when it quit.
    const std::vector<nlohmann::json> report = e2e::ReadReport(folder / "report.jsonl");
    if (!report.empty()) {
      ASSERT_EQ(report.front()["level"].get<long long>(), std::max(stored, 1LL));
    }
    std::set<long long> written = {stored};
    if (report.size() == static_cast<std::size_t>(levels)) written.insert(e2e::LevelAfter(report.back()));

    const e2e::StoreState state = e2e::ReadStore(store);
    ASSERT_TRUE(state.exists);
    ASSERT_EQ(state.integrity, "ok");
    ASSERT_TRUE(state.nonIntegers.empty());
    ASSERT_TRUE(state.level);
    ASSERT_TRUE(written.count(*state.level)) << "stored " << *state.level;
    ASSERT_GE(*state.level, stored);
    // A run that ended by itself has written its level.
    if (!wasKilled && report.size() == static_cast<std::size_t>(levels)) {
      ASSERT_EQ(*state.level, e2e::LevelAfter(report.back()));
    }
    if (*state.level > stored) ++advanced;
    stored = *state.level;
  }
  // The random moments must have hit both sides: runs killed, and runs that reached their end.
  EXPECT_GT(killed, 20);
  EXPECT_GT(finished, 20);
  EXPECT_GT(advanced, 10);
  std::cout << killed << " runs killed, " << finished << " finished, " << advanced << " advanced the level to "
            << stored << "\n";
}

}  // namespace
