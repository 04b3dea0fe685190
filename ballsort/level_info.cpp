/*
 * Maps an unbounded level number onto a finite list of records.
 */
#include "ballsort/level_info.h"

#include <stdexcept>
#include <string>

namespace ballsort {

int RecordNumberForLevel(int level, int recordCount, int firstTimeOnly) {
  if (level < 1) throw std::invalid_argument("ball-sorting level " + std::to_string(level) + ": levels count from 1");
  if (level <= recordCount) return level;
  if (recordCount <= firstTimeOnly)
    throw std::invalid_argument("ball-sorting level " + std::to_string(level) + ": only " + std::to_string(recordCount) +
                                " level records, and levels past them cycle over the records after the first " +
                                std::to_string(firstTimeOnly));
  // With 15 records and 12 first-time ones, level 16 gives 12 + 4 % 3 = 13, level 17 gives 14 and
  // level 18 gives 12. The check above keeps the divisor positive.
  return firstTimeOnly + (level - firstTimeOnly) % (recordCount - firstTimeOnly);
}

}  // namespace ballsort
