#pragma once
// The ball-sorting mode's palettes and level records, for the ball spawner. A scene names the
// level file in `levels` (see level_table.h, which checks it when the scene loads); when the
// component wakes, it takes its own copy of the file's palettes and records, so a record's index
// lists, once filled in by the spawner, stay filled for later loads of that level in this scene.
// Without a file the lists stay as code set them (tests).

#include <vector>

#include "ballsort/level_info.h"
#include "ballsort/level_table.h"
#include "engine/core/asset_ref.h"
#include "engine/core/color.h"
#include "engine/core/component.h"

namespace ballsort {

class LevelData : public engine::Component {
 public:
  engine::AssetRef<LevelTable> levels;  // set in the scene

  std::vector<engine::Color> leftColors;   // the left palette
  std::vector<engine::Color> rightColors;  // the right palette
  std::vector<LevelInfo> levelInfo;        // one record per level, in level order

  void Awake() override;
};

}  // namespace ballsort
