/*
 * Condenses the results of many runs into one row per level and skill, and writes them out in two
 * forms. Summarise adds up each row's figures and then divides them into means; MarkdownTable
 * prints those rows, a total per skill and the list of unfinished runs. RunRecords bypasses the
 * summary and keeps every run as a JSON record. The means have different divisors, finished runs
 * for some and wins for others, so a row's counts and its means have to be read together.
 */
#include "app/balance/balance_summary.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace balance {
namespace {

// A missing key or a value that is not a number reads as 0 and so adds nothing to a sum.
double Number(const nlohmann::ordered_json& report, const char* key) {
  const auto found = report.find(key);
  return found != report.end() && found->is_number() ? found->get<double>() : 0.0;
}

// snprintf cuts the text to fit the buffer and still ends it properly, so a very large value is
// shortened and does not overrun.
std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Percent(double fraction) { return Fixed(100.0 * fraction, 0) + " %"; }

}  // namespace

// Works in two passes: the first leaves plain sums in the rows, the second turns them into means.
// The rows are not fit to read in between.
BalanceSummary Summarise(const std::vector<RunResult>& results, const std::string& mode, int seeds,
                         const std::vector<std::string>& skills, std::optional<int> piecesNeeded) {
  BalanceSummary summary;
  summary.mode = mode;
  summary.seeds = seeds;
  summary.skills = skills;
  summary.piecesNeeded = piecesNeeded;
  // Keyed by level and then by the skill's position in the list, so the map's order is the table's
  // order: novice, casual, expert stay as listed, where sorting by name would put casual first.
  std::map<std::pair<int, std::size_t>, LevelSkillSummary> rows;
  std::map<std::pair<int, std::size_t>, int> finished;
  for (const RunResult& result : results) {
    const std::size_t skill = std::find(skills.begin(), skills.end(), result.run.skill) - skills.begin();
    const auto key = std::make_pair(result.run.level, skill);
    LevelSkillSummary& row = rows[key];
    row.level = result.run.level;
    row.skill = result.run.skill;
    ++row.runs;
    if (result.outcome != RunResult::Outcome::Finished) {
      // An unfinished run counts in runs and leaves a line for the report, but adds nothing to the
      // sums or to the finished count.
      row.problems.push_back("seed " + std::to_string(result.run.seed) + ": " + OutcomeName(result.outcome) + " (" +
                             result.problem + ")");
      continue;
    }
    const nlohmann::ordered_json& report = result.report;
    ++finished[key];
    // Lost games count here as well as won ones; the figures after the won test come from wins
    // only.
    row.modelPieces += Number(report, "pieces_built") - Number(report, "pieces_lost");
    row.levelSeconds += Number(report, "sim_seconds");
    row.ballsSorted += Number(report, "balls_sorted");
    row.ballsTotal += Number(report, "balls_total");
    if (!report.value("won", false)) continue;
    ++row.won;
    row.legPieces += Number(report, "leg_pieces");
    row.finaleSeconds += Number(report, "finale_seconds");
    if (const auto finale = report.find("finale_seconds"); finale != report.end() && finale->is_number()) {
      const double seconds = finale->get<double>();
      // 0 stands for no finale seen yet, so the first time is taken as it is and later ones only
      // lower it.
      row.shortestFinaleSeconds = row.shortestFinaleSeconds > 0.0 ? std::min(row.shortestFinaleSeconds, seconds) : seconds;
    }
    const auto multiplier = report.find("multiplier");
    if (multiplier != report.end() && multiplier->is_number_integer()) {
      ++row.winsOnUnit[multiplier->get<int>()];
      // The highest unit that any win reached sets how many unit shares the table prints in every
      // row.
      summary.unitCount = std::max(summary.unitCount, multiplier->get<int>());
    } else {
      ++row.winsWithoutUnit;
    }
  }
  for (auto& [key, row] : rows) {
    // With 40 runs of which 2 did not finish, these sums are divided by 38. A row with no finished
    // run keeps its zeros, which avoids a division by zero.
    const int done = finished[key];
    if (done > 0) {
      row.modelPieces /= done;
      row.levelSeconds /= done;
      row.ballsSorted /= done;
      row.ballsTotal /= done;
    }
    if (row.won > 0) {
      row.legPieces /= row.won;
      row.finaleSeconds /= row.won;
    }
    summary.rows.push_back(row);
  }
  return summary;
}

// One record per run, in the order of the results, including runs that ended without a report.
nlohmann::ordered_json RunRecords(const std::vector<RunResult>& results) {
  nlohmann::ordered_json records = nlohmann::ordered_json::array();
  for (const RunResult& result : results) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    if (result.report.is_object()) {
      for (const auto& [key, value] : result.report.items()) record[key] = value;
    } else {
      // Without a report to copy, mode and level come from the run's own settings, so the record
      // can still be placed.
      record["mode"] = result.run.mode;
      record["level"] = result.run.level;
    }
    // Set after the copy, so these four keys replace any of the same name in the report.
    record["seed"] = result.run.seed;
    record["skill"] = result.run.skill;
    record["run"] = OutcomeName(result.outcome);
    // A run without a problem gets null, not an empty string, so the key is present in every
    // record.
    record["problem"] = result.problem.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(result.problem);
    records.push_back(std::move(record));
  }
  return records;
}

// Builds the whole text in one string: heading and legend, the rows by level, the totals by skill,
// then the problems. Ball sorting has no units or finale, so each header and the row code that
// fills it branch on runner alike; a column added to one must be added to the other.
std::string MarkdownTable(const BalanceSummary& summary) {
  const bool runner = summary.mode == "runner";
  std::ostringstream out;
  out << "# Balance: " << (runner ? "runner" : "ball sorting") << ", " << summary.seeds << " seeds a level and skill\n\n";
  if (runner) {
    out << "Model pieces: on the figure at the end of the level (built minus lost), mean of the runs, of "
        << (summary.piecesNeeded ? std::to_string(*summary.piecesNeeded) : std::string("?"))
        << " needed. Leg pieces and finale: mean of the wins. Wins by unit: the share of the wins that "
           "ended on each multiplier unit, x1 first. Level: mean seconds of game time.\n\n";
    out << "| Level | Skill | Runs | Won | Model pieces | Leg pieces | Wins by unit (x1";
    for (int unit = 2; unit <= summary.unitCount; ++unit) out << " / x" << unit;
    out << ") | Level s | Finale s |\n|---:|---|---:|---:|---:|---:|---|---:|---:|\n";
  } else {
    out << "Balls: sorted of the level's balls, mean of the runs. Level: mean seconds of game time.\n\n";
    out << "| Level | Skill | Runs | Won | Balls sorted | Level s |\n|---:|---|---:|---:|---:|---:|\n";
  }
  for (const LevelSkillSummary& row : summary.rows) {
    out << "| " << row.level << " | " << row.skill << " | " << row.runs << " | " << Percent(row.WinRate()) << " | ";
    if (runner) {
      out << Fixed(row.modelPieces, 1) << " | " << Fixed(row.legPieces, 1) << " | ";
      if (row.won == 0) {
        out << "–";
      } else {
        // Shares are of all the row's wins. With 10 wins, 2 on x1, 6 on x2 and 2 without a unit,
        // this prints "20 / 60" and then "(2 without)", so the shares need not add up to 100.
        for (int unit = 1; unit <= summary.unitCount; ++unit) {
          const auto found = row.winsOnUnit.find(unit);
          out << (unit > 1 ? " / " : "") << Fixed(100.0 * (found == row.winsOnUnit.end() ? 0 : found->second) / row.won, 0);
        }
        if (row.winsWithoutUnit > 0) out << " (" << row.winsWithoutUnit << " without)";
      }
      out << " | " << Fixed(row.levelSeconds, 1) << " | " << (row.won ? Fixed(row.finaleSeconds, 1) : "–") << " |\n";
    } else {
      out << Fixed(row.ballsSorted, 1) << " of " << Fixed(row.ballsTotal, 1) << " | " << Fixed(row.levelSeconds, 1) << " |\n";
    }
  }
  // Each skill over every level of the table.
  out << "\n## Every level together\n\n";
  if (runner) {
    out << "| Skill | Runs | Won | Wins by unit (x1";
    for (int unit = 2; unit <= summary.unitCount; ++unit) out << " / x" << unit;
    out << ") | Finale s (mean / shortest) |\n|---|---:|---:|---|---:|\n";
  } else {
    out << "| Skill | Runs | Won |\n|---|---:|---:|\n";
  }
  // The totals are rebuilt from the rows by skill name, in the order of the skill list.
  for (const std::string& skill : summary.skills) {
    int runs = 0, won = 0;
    double finaleTotal = 0.0, shortest = 0.0;
    std::map<int, int> units;
    for (const LevelSkillSummary& row : summary.rows) {
      if (row.skill != skill) continue;
      runs += row.runs;
      won += row.won;
      // Multiplying by the wins turns the mean back into a sum, so each win weighs the same. A
      // level with 2 wins averaging 10 s and one with 1 win of 16 s give 36 / 3 = 12 s, not 13.
      finaleTotal += row.finaleSeconds * row.won;
      // Rows without a recorded finale hold 0 and are passed over, or they would become the
      // shortest.
      if (row.shortestFinaleSeconds > 0.0) shortest = shortest > 0.0 ? std::min(shortest, row.shortestFinaleSeconds) : row.shortestFinaleSeconds;
      for (const auto& [unit, wins] : row.winsOnUnit) units[unit] += wins;
    }
    out << "| " << skill << " | " << runs << " | " << Percent(runs > 0 ? static_cast<double>(won) / runs : 0.0) << " |";
    if (runner) {
      out << " ";
      for (int unit = 1; unit <= summary.unitCount; ++unit)
        out << (unit > 1 ? " / " : "") << Fixed(won > 0 ? 100.0 * units[unit] / won : 0.0, 0);
      out << " | " << (won > 0 ? Fixed(finaleTotal / won, 1) + " / " + Fixed(shortest, 1) : std::string("–")) << " |";
    }
    out << "\n";
  }
  bool anyProblem = false;
  for (const LevelSkillSummary& row : summary.rows)
    for (const std::string& problem : row.problems) {
      // The heading is written with the first problem, so it appears only when there is something
      // to list.
      if (!anyProblem) out << "\n## Runs that did not finish\n\n";
      anyProblem = true;
      out << "- level " << row.level << ", " << row.skill << ", " << problem << "\n";
    }
  if (!anyProblem) out << "\nEvery run finished.\n";
  return out.str();
}

}  // namespace balance
