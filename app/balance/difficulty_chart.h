#pragma once
// The difficulty curve of a balance summary as a chart: the win rate of each level, one line per
// skill; for the runner also the multiplier spread, a bar per level and skill split into the
// shares of its wins that ended on each unit.

#include "app/balance/balance_summary.h"
#include "app/balance/chart.h"

namespace balance {

Chart DifficultyChart(const BalanceSummary& summary);

}  // namespace balance
