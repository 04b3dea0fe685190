// The save data of the real game under kills: the headless bot wins and loses levels in a child
// process that is killed with SIGKILL at random moments, over and over on one data folder. After
// every kill the store must open, pass SQLite's integrity check, hold only values some run really
// wrote, and never go back; and the level counter and the total score must agree: the total
// never counts a level that the counter does not show as won, nor the counter a win whose points
// the total lacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game_process.h"

namespace {

using e2e::GameProcess;

// The two stored values that must agree.
struct Progress {
  long long level = 0;
  long long total = 0;
  bool operator==(const Progress&) const = default;
};

std::vector<std::string> Arguments(const e2e::TestFolder& folder, int levels, int seed) {
  return {"--headless", "--autoplay", "--fixed-dt", "0.05", "--levels", std::to_string(levels),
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
  // Seconds a level takes here, as the first run measured; corrected as the runs go on (later
  // levels are longer, and a loaded machine is slower than at the start), so that about half
  // of the kills come too late and find the run finished.
  double levelSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / 2.0;
  e2e::StoreState first = e2e::ReadStore(store);
  ASSERT_EQ(first.integrity, "ok");
  ASSERT_TRUE(first.level);
  Progress stored{*first.level, first.total.value_or(0)};

  int killed = 0, finished = 0, advanced = 0;
  for (int run = 0; run < 200; ++run) {
    SCOPED_TRACE("run " + std::to_string(run) + ", stored level " + std::to_string(stored.level) + ", total " +
                 std::to_string(stored.total));
    std::filesystem::remove(folder / "report.jsonl");
    const int levels = std::uniform_int_distribution<int>(1, 3)(random);
    GameProcess game(Arguments(folder, levels, run), folder.path());
    const double delay = std::uniform_real_distribution<double>(0.0, 1.7 * levelSeconds * levels)(random);
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    const bool endedAlone = game.Ended();
    game.Signal(SIGKILL);
    const int status = game.Wait();
    const bool wasKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ASSERT_TRUE(wasKilled || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status << ": " << game.Stderr();
    ASSERT_TRUE(!endedAlone || !wasKilled);
    (wasKilled ? killed : finished) += 1;
    levelSeconds *= wasKilled ? 1.04 : 0.96;

    // The run resumed at the stored level. What it may have stored since: the progress after any
    // level it reported, and, when killed, one more win whose report line it had not written yet.
    const std::vector<nlohmann::json> report = e2e::ReadReport(folder / "report.jsonl");
    if (!report.empty()) {
      ASSERT_EQ(report.front()["level"].get<long long>(), std::max(stored.level, 1LL));
    }
    std::vector<Progress> written = {stored};
    for (const nlohmann::json& line : report) written.push_back({e2e::LevelAfter(line), line["total"].get<long long>()});

    const e2e::StoreState state = e2e::ReadStore(store);
    ASSERT_TRUE(state.exists);
    ASSERT_EQ(state.integrity, "ok");
    ASSERT_TRUE(state.nonIntegers.empty());
    ASSERT_TRUE(state.level);
    const Progress now{*state.level, state.total.value_or(0)};
    const bool reported = std::find(written.begin(), written.end(), now) != written.end();
    const bool unreportedWin = wasKilled && now.level == written.back().level + 1 && now.total >= written.back().total;
    ASSERT_TRUE(reported || unreportedWin) << "stored level " << now.level << " with total " << now.total;
    ASSERT_GE(now.level, stored.level);
    ASSERT_GE(now.total, stored.total);
    // A run that ended by itself has written where it ended.
    if (!wasKilled && report.size() == static_cast<std::size_t>(levels)) {
      ASSERT_TRUE(now == written.back()) << "stored level " << now.level << " with total " << now.total;
    }
    if (now.level > stored.level) ++advanced;
    stored = now;
  }
  // The random moments must have hit both sides: runs killed, and runs that reached their end.
  EXPECT_GT(killed, 20);
  EXPECT_GT(finished, 20);
  EXPECT_GT(advanced, 10);
  std::cout << killed << " runs killed, " << finished << " finished, " << advanced << " advanced the level to "
            << stored.level << " with a total of " << stored.total << "\n";
}

}  // namespace
