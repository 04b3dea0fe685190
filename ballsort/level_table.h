#pragma once
// The palettes and level records of the ball-sorting mode, read from a level file
// (content/levels/ballsort/*.json) as an asset, so that a scene names it like a mesh:
//   "levels": {"asset": "levels/ballsort/levels.json"}
//
// File form:
//   { "leftColors":  [[r, g, b], [r, g, b, a], ...],      // 0..1
//     "rightColors": [...],
//     "levelInfo": [ {"ballCount": 6, "stationary": true, "leftColorCount": 1, "rightColorCount": 1,
//                     "leftColorIndices": [0], "rightColorIndices": []}, ... ] }
// "stationary" and the index lists may be left out (false, empty). Anything the mode cannot play
// is refused at load with std::runtime_error naming the file and the field
// ("levels.json: levelInfo[4].leftColorIndices[1]: ..."): unknown keys, wrong types, 12 or fewer
// records, a line without balls, a level without colours, an index outside its palette, an empty
// index list asking for more colours than the palette has, a filled list whose length is not its
// count, and teaching levels 3 and 4 holding more balls than their fixed side sequences or
// lacking a side's colours.

#include <memory>
#include <string>
#include <vector>

#include "ballsort/level_info.h"
#include "engine/core/color.h"
#include "engine/scene/scene_json.h"

namespace ballsort {

struct LevelTable {
  std::vector<engine::Color> leftColors;
  std::vector<engine::Color> rightColors;
  std::vector<LevelInfo> levelInfo;

  // Reads the file at `path` (under content/, or absolute).
  static std::shared_ptr<LevelTable> Load(const std::string& path);
  // Checks and converts a parsed document; `source` names it in messages.
  static LevelTable Parse(const engine::SceneJson& document, const std::string& source);
};

}  // namespace ballsort
