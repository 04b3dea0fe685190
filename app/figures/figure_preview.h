#pragma once
// Pictures of the figure prefabs as the player sees them, drawn offscreen, so that a figure can
// be judged without playing to the end of a level.
//
// Each figure stands whole (no clip plane) on the pole beside the track, as after a complete
// build, and is drawn twice: from the play camera (behind and above the runner, the phone view)
// and close up from the front. The pole, track, light and camera placements copy the play
// scene's; a change there is not followed here.

#include <string>
#include <vector>

namespace figures {

class FigurePreview {
 public:
  // Draws into PNGs of `width` x `height` pixels (a portrait phone screen by default).
  explicit FigurePreview(int width = 540, int height = 960) : width_(width), height_(height) {}

  // Writes OUTDIR/<stem>_play.png and OUTDIR/<stem>_close.png for every prefab path (relative to
  // the content folder, e.g. "prefabs/characters/robot.json"); returns the files written. Throws
  // std::runtime_error naming the prefab that cannot be loaded or has no mesh renderer.
  std::vector<std::string> Render(const std::vector<std::string>& prefabs, const std::string& outDirectory) const;

  // Every prefab under content/prefabs/characters/, sorted by path.
  static std::vector<std::string> CharacterPrefabs(const std::string& contentDirectory);

 private:
  int width_;
  int height_;
};

}  // namespace figures
