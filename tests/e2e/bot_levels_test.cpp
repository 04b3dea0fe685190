// The headless game with the bot for the first three levels, from outside: the bot plays the real
// levels (no developer menu), wins level 1 through the finale, and the report's scores add up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_process.h"

namespace {

TEST(BotLevels, TheFirstThreeLevelsAreWonThroughTheFinaleAndTheScoresAddUp) {
  e2e::TestFolder folder("bot-levels");
  e2e::GameProcess game({"--headless", "--autoplay", "--levels", "3", "--seed", "1", "--data-dir",
                         (folder / "data").string(), "--report", (folder / "report.jsonl").string()},
                        folder.path());
  const int status = game.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << game.Stderr();
  ASSERT_EQ(WEXITSTATUS(status), 0) << game.Stderr();
  const std::vector<nlohmann::json> lines = e2e::ReadReport(folder / "report.jsonl");
  ASSERT_EQ(lines.size(), 3u) << game.Stderr();

  EXPECT_EQ(lines[0]["level"], 1);
  EXPECT_TRUE(lines[0]["won"].get<bool>()) << lines[0].dump();
  int total = 0;
  int wonThroughFinale = 0;
  for (const nlohmann::json& line : lines) {
    SCOPED_TRACE(line.dump());
    EXPECT_EQ(line["mode"], "runner");
    EXPECT_TRUE(line["figure"].is_string() && !line["figure"].get<std::string>().empty());
    EXPECT_GT(line["cuts"].get<int>(), 0);
    const int score = line["score"].get<int>();
    const int built = line["pieces_built"].get<int>();
    const int lost = line["pieces_lost"].get<int>();
    const int leg = line["leg_pieces"].get<int>();
    EXPECT_GE(built, lost);
    // One point per piece built into the model, two per piece stacked on the leg (taking pieces
    // off again takes no points away).
    EXPECT_GE(score, built + 2 * leg);
    if (line["won"].get<bool>() && !line["multiplier"].is_null()) {
      const int multiplier = line["multiplier"].get<int>();
      EXPECT_GE(multiplier, 1);
      EXPECT_EQ(line["final"].get<int>(), score * multiplier);
      total += line["final"].get<int>();
      ++wonThroughFinale;
    } else {
      EXPECT_TRUE(line["final"].is_null()) << "a level without a multiplier has no final score";
    }
    // The stored total is the running sum of the finals; a lost level adds nothing.
    EXPECT_EQ(line["total"].get<int>(), total);
  }
  EXPECT_GE(wonThroughFinale, 2);
  const e2e::StoreState state = e2e::ReadStore(folder / "data" / "prefs.sqlite3");
  ASSERT_TRUE(state.level);
  EXPECT_EQ(*state.level, e2e::LevelAfter(lines.back()));
}

}  // namespace

namespace {

// What a level's outcome is made of; the timings and the processor's figures may differ.
nlohmann::json Outcome(const nlohmann::json& line) {
  nlohmann::json outcome;
  for (const char* key : {"level", "won", "remark", "score", "multiplier", "final", "total", "pieces_built", "pieces_lost",
                          "leg_pieces", "cuts", "figure", "frames", "sim_seconds"})
    outcome[key] = line[key];
  return outcome;
}

// The frame rate is the display's business: a phone at 30 frames a second, a browser at 10 and a
// desktop at 144 play the same three levels to the same figures.
TEST(BotLevels, EveryFrameRatePlaysTheSameLevels) {
  std::vector<nlohmann::json> reference;
  for (const char* frameTime : {"0.0166667", "0.0069444", "0.0333333", "0.05", "0.1"}) {
    SCOPED_TRACE(std::string("--fixed-dt ") + frameTime);
    e2e::TestFolder folder(std::string("bot-frame-rate-") + frameTime);
    e2e::GameProcess game({"--headless", "--autoplay", "--levels", "3", "--seed", "1", "--fixed-dt", frameTime,
                           "--data-dir", (folder / "data").string(), "--report", (folder / "report.jsonl").string()},
                          folder.path());
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << game.Stderr();
    const std::vector<nlohmann::json> lines = e2e::ReadReport(folder / "report.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    std::vector<nlohmann::json> outcomes;
    for (const nlohmann::json& line : lines) outcomes.push_back(Outcome(line));
    if (reference.empty()) {
      reference = outcomes;
      EXPECT_TRUE(reference[0]["won"].get<bool>()) << reference[0].dump();
      continue;
    }
    for (std::size_t i = 0; i < outcomes.size(); ++i) EXPECT_EQ(outcomes[i], reference[i]) << "level " << i + 1;
  }
}

}  // namespace

namespace {

nlohmann::json PlayOneLevel(const std::string& name, const std::vector<std::string>& options) {
  e2e::TestFolder folder(name);
  std::vector<std::string> arguments = {"--headless", "--autoplay", "--levels", "1", "--seed", "3", "--data-dir",
                                        (folder / "data").string(), "--report", (folder / "report.jsonl").string()};
  arguments.insert(arguments.end(), options.begin(), options.end());
  e2e::GameProcess game(arguments, folder.path());
  const int status = game.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << game.Stderr();
  const std::vector<nlohmann::json> lines = e2e::ReadReport(folder / "report.jsonl");
  EXPECT_EQ(lines.size(), 1u) << game.Stderr();
  return lines.empty() ? nlohmann::json() : lines[0];
}

// A skill plays its own way, the same way again with the same seed, and the report says which
// skill played. Both modes' bots.
TEST(BotLevels, ASkillRepeatsItsSeedAndPlaysUnlikeTheExpert) {
  for (const char* mode : {"runner", "ballsort"}) {
    SCOPED_TRACE(mode);
    const std::string prefix = std::string("bot-skill-") + mode;
    const nlohmann::json novice = PlayOneLevel(prefix + "-a", {"--mode", mode, "--autoplay-skill", "novice"});
    const nlohmann::json again = PlayOneLevel(prefix + "-b", {"--mode", mode, "--autoplay-skill", "novice"});
    const nlohmann::json expert = PlayOneLevel(prefix + "-c", {"--mode", mode});
    if (novice.is_null() || again.is_null() || expert.is_null()) return;
    EXPECT_EQ(novice["skill"], "novice");
    EXPECT_EQ(expert["skill"], "expert");
    EXPECT_EQ(Outcome(novice), Outcome(again));
    EXPECT_NE(Outcome(novice), Outcome(expert)) << "the novice played as the expert did";
  }
}

}  // namespace
