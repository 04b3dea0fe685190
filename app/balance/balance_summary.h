#pragma once
// What balance runs add up to, per level and skill: how often the bot won, how far it got, on which
// multiplier unit its wins ended and how long the level and its finale took; and the runs that
// did not finish, by seed. Written out as balance.json (one record per run) and balance.md (the
// table).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/balance/game_runs.h"

namespace balance {

struct LevelSkillSummary {
  int level = 0;
  std::string skill;
  int runs = 0;
  int won = 0;
  std::vector<std::string> problems;  // "seed 4: crashed (exit code 1: ...)"
  // Means over the runs that finished (pieces, balls, level time) or that were won (leg, finale).
  double modelPieces = 0.0;  // pieces on the figure at the end: built minus lost
  double legPieces = 0.0;
  double levelSeconds = 0.0;
  double finaleSeconds = 0.0;
  double shortestFinaleSeconds = 0.0;  // of the wins through the finale; 0 without one
  double ballsSorted = 0.0;
  double ballsTotal = 0.0;
  std::map<int, int> winsOnUnit;  // multiplier unit -> wins that ended on it
  int winsWithoutUnit = 0;        // wins with no multiplier (a runner level won without the finale)

  double WinRate() const { return runs > 0 ? static_cast<double>(won) / runs : 0.0; }
};

struct BalanceSummary {
  std::string mode;
  int seeds = 0;
  std::optional<int> piecesNeeded;  // pieces that complete a figure, from the content; none for ball sorting
  std::vector<std::string> skills;  // in the order asked for
  std::vector<LevelSkillSummary> rows;  // by level, then skill in that order
  int unitCount = 5;                    // multiplier units shown (at least the highest seen)
};

BalanceSummary Summarise(const std::vector<RunResult>& results, const std::string& mode, int seeds,
                         const std::vector<std::string>& skills, std::optional<int> piecesNeeded);

// balance.json: an array of one record per run: the report line's keys, then "seed", "skill",
// "run" (finished, crashed, hung, no report) and "problem" (null when finished).
nlohmann::ordered_json RunRecords(const std::vector<RunResult>& results);

// balance.md: one table row per level and skill, a row per skill over all levels, then the runs
// that did not finish.
std::string MarkdownTable(const BalanceSummary& summary);

}  // namespace balance
