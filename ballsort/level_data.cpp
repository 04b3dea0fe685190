/*
 * Copies the level file's palettes and records into the component.
 */
#include "ballsort/level_data.h"

namespace ballsort {

void LevelData::Awake() {
  if (!levels) return;
  leftColors = levels->leftColors;
  rightColors = levels->rightColors;
  levelInfo = levels->levelInfo;
}

}  // namespace ballsort
