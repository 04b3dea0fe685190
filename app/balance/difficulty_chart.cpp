/*
 * Lays out a balance summary as chart shapes and leaves the drawing to the chart code. It first
 * finds the range of levels, which fixes the horizontal slots shared by both plots. The upper plot
 * joins each skill's win rates with a line; for the runner a lower plot adds stacked bars of wins
 * per multiplier unit. Rows are expected in level order, because each point is joined to the one
 * before it.
 */
#include "app/balance/difficulty_chart.h"

#include <algorithm>

namespace balance {
namespace {

constexpr Colour kInk{40, 40, 48};
constexpr Colour kGrid{222, 222, 228};
// Skills in the order of the summary; a fourth and later reuse the last colour.
constexpr Colour kSkillColours[] = {{46, 160, 67}, {230, 140, 20}, {40, 90, 200}};
// Multiplier units from x1 (pale) to the highest (deep).
constexpr Colour kUnitColours[] = {{222, 235, 247}, {158, 202, 225}, {107, 174, 214}, {49, 130, 189}, {8, 69, 148}, {8, 40, 100}};

// The right margin is the wide one because it holds the legends. At a chart width of 960 the plot
// itself is 720 wide.
constexpr float kLeft = 70.0f, kRight = 170.0f, kTop = 50.0f;
constexpr float kCurveHeight = 260.0f, kSpreadTop = 390.0f, kSpreadHeight = 170.0f;

Colour SkillColour(std::size_t index) { return kSkillColours[std::min<std::size_t>(index, 2)]; }
// Units count from 1 and the table from 0. Units above 6 share the deepest colour.
Colour UnitColour(int unit) { return kUnitColours[std::clamp(unit - 1, 0, 5)]; }

}  // namespace

Chart DifficultyChart(const BalanceSummary& summary) {
  const bool runner = summary.mode == "runner";
  Chart chart;
  chart.width = 960;
  // The lower plot starts at y 390, so a chart without it can end at 380.
  chart.height = runner ? 620 : 380;
  // Zero means that no level has been seen yet, so real levels must start at 1 or higher. Without
  // rows the axis keeps a single slot labelled 0.
  int firstLevel = 0, lastLevel = 0;
  for (const LevelSkillSummary& row : summary.rows) {
    firstLevel = firstLevel == 0 ? row.level : std::min(firstLevel, row.level);
    lastLevel = std::max(lastLevel, row.level);
  }
  const int levelCount = std::max(1, lastLevel - firstLevel + 1);
  const float plotWidth = static_cast<float>(chart.width) - kLeft - kRight;
  const float step = plotWidth / static_cast<float>(levelCount);
  // The middle of a level's slot. For levels 3 to 7 each slot is 144 wide and level 3 sits at x
  // 142.
  const auto levelX = [&](int level) { return kLeft + step * (static_cast<float>(level - firstLevel) + 0.5f); };
  // Y grows downwards, so the rate is inverted: 1.0 lies at 50, 0.8 at 102 and 0 at 310.
  const auto rateY = [&](double rate) { return kTop + kCurveHeight * static_cast<float>(1.0 - rate); };

  chart.labels.push_back({kLeft, 28.0f, 14.0f,
                          std::string("Win rate per level") + (runner ? " (runner)" : " (ball sorting)") + ", " +
                              std::to_string(summary.seeds) + " seeds",
                          kInk});
  for (int percent = 0; percent <= 100; percent += 20) {
    const float y = rateY(percent / 100.0);
    chart.lines.push_back({kLeft, y, kLeft + plotWidth, y, 1.0f, kGrid});
    chart.labels.push_back({kLeft - 8.0f, y + 5.0f, 10.0f, std::to_string(percent) + "%", kInk, Chart::Anchor::End});
  }
  for (int level = firstLevel; level <= lastLevel; ++level)
    chart.labels.push_back({levelX(level), kTop + kCurveHeight + 20.0f, 10.0f, std::to_string(level), kInk, Chart::Anchor::Middle});
  chart.labels.push_back({kLeft + 0.5f * plotWidth, kTop + kCurveHeight + 40.0f, 10.0f, "level", kInk, Chart::Anchor::Middle});

  for (std::size_t skill = 0; skill < summary.skills.size(); ++skill) {
    const Colour colour = SkillColour(skill);
    // Starts afresh for each skill, so that its first point isn't joined to the last one of the
    // previous skill.
    bool havePrevious = false;
    float previousX = 0.0f, previousY = 0.0f;
    for (const LevelSkillSummary& row : summary.rows) {
      if (row.skill != summary.skills[skill]) continue;
      const float x = levelX(row.level), y = rateY(row.WinRate());
      // A level without a row for this skill is bridged by a straight line between its neighbours.
      if (havePrevious) chart.lines.push_back({previousX, previousY, x, y, 3.0f, colour});
      chart.dots.push_back({x, y, 4.5f, colour});
      havePrevious = true;
      previousX = x;
      previousY = y;
    }
    const float legendY = kTop + 20.0f + 24.0f * static_cast<float>(skill);
    // Raised by 5, half the height of the capitals, to run level with the middle of the text.
    chart.lines.push_back({kLeft + plotWidth + 20.0f, legendY - 5.0f, kLeft + plotWidth + 44.0f, legendY - 5.0f, 3.0f, colour});
    chart.labels.push_back({kLeft + plotWidth + 52.0f, legendY, 10.0f, summary.skills[skill], kInk});
  }
  if (!runner) return chart;

  // The multiplier spread: per level a bar for each skill, its wins split by unit from x1 at the bottom.
  chart.labels.push_back({kLeft, kSpreadTop - 18.0f, 14.0f, "Wins by multiplier unit, per level and skill", kInk});
  const float barGap = 3.0f;
  // Leaves 10 pixels between levels and a gap after each bar. With five levels and three skills a
  // bar is about 41.7 wide; with many levels the 2 pixel minimum keeps it visible.
  const float barWidth = std::max(2.0f, (step - 10.0f) / static_cast<float>(std::max<std::size_t>(1, summary.skills.size())) - barGap);
  for (const LevelSkillSummary& row : summary.rows) {
    const std::size_t skill = std::find(summary.skills.begin(), summary.skills.end(), row.skill) - summary.skills.begin();
    // Centres the whole group, including the gap after its last bar, on the level.
    const float groupLeft = levelX(row.level) - 0.5f * (barWidth + barGap) * static_cast<float>(summary.skills.size());
    const float x = groupLeft + (barWidth + barGap) * static_cast<float>(skill);
    // A full-height backing; the share of wins that no shown unit accounts for stays in this grey.
    chart.rects.push_back({x, kSpreadTop, barWidth, kSpreadHeight, kGrid});
    // Leaves the empty backing for a level without wins, and keeps the division by wins below from
    // dividing by zero.
    if (row.won == 0) continue;
    float bottom = kSpreadTop + kSpreadHeight;
    for (int unit = 1; unit <= summary.unitCount; ++unit) {
      const auto found = row.winsOnUnit.find(unit);
      if (found == row.winsOnUnit.end()) continue;
      // If 4 of 10 wins ended on x1, its part is 68 high and the next one starts at y 492.
      const float height = kSpreadHeight * static_cast<float>(found->second) / static_cast<float>(row.won);
      bottom -= height;
      chart.rects.push_back({x, bottom, barWidth, height, UnitColour(unit)});
    }
    // The bar's colours show units, so this strip below it tells which skill it belongs to.
    chart.rects.push_back({x, kSpreadTop + kSpreadHeight + 2.0f, barWidth, 4.0f, SkillColour(skill)});
  }
  for (int level = firstLevel; level <= lastLevel; ++level)
    chart.labels.push_back({levelX(level), kSpreadTop + kSpreadHeight + 22.0f, 10.0f, std::to_string(level), kInk, Chart::Anchor::Middle});
  for (int unit = 1; unit <= summary.unitCount; ++unit) {
    // The highest unit comes first, matching the stacking of the bars: with five units x5 is at y
    // 404 and x1 at 484.
    const float y = kSpreadTop + 14.0f + 20.0f * static_cast<float>(summary.unitCount - unit);
    chart.rects.push_back({kLeft + plotWidth + 20.0f, y - 11.0f, 24.0f, 14.0f, UnitColour(unit)});
    chart.labels.push_back({kLeft + plotWidth + 52.0f, y, 10.0f, std::string("x").append(std::to_string(unit)), kInk});
  }
  return chart;
}

}  // namespace balance
