#pragma once
// `slicerun-author preview LEVEL.json --out FILE.png [--view top|start|both] [--size WxH]`:
// pictures of a level template in the play scene's setting (see preview_stage.h), drawn offscreen
// with the game's own renderer, so a level designer sees a layout without playing it.
//
// Views: "top" looks straight down on the whole track (forward is up), "start" is what the play
// camera shows at the start of the level; "both" (the default) puts the two side by side in one
// PNG, the top view on the left. --size is the size of one view in pixels (default 360x640, the
// game's portrait shape); "both" is twice as wide. The PNG is written whole through a temporary
// file. SDL's offscreen video driver is used unless SDL_VIDEODRIVER names another one.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace author {

enum class PreviewView { Top, Start, Both };

struct PreviewRequest {
  std::filesystem::path level;
  std::string out;  // .png
  PreviewView view = PreviewView::Both;
  int width = 360;   // of one view, pixels
  int height = 640;
};

// "top", "start", "both"; throws std::runtime_error naming the option for anything else.
PreviewView ParsePreviewView(const std::string& name);
// "WxH" with each side 16 to 4096 pixels; throws std::runtime_error naming --size otherwise.
void ParsePreviewSize(const std::string& text, PreviewRequest& request);

// OpenGL could not start (no driver, no context): the preview cannot be drawn on this machine.
class PreviewUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PreviewSummary {
  int width = 0;  // of the written picture
  int height = 0;
  std::vector<std::string> notes;  // see PreviewStage::notes
};

// Draws the request's views and writes the PNG. Throws PreviewUnavailable when GL cannot start,
// engine::SceneError for a bad level or content file, engine::FileWriteError when the picture
// cannot be written, std::runtime_error for a bad request; `out` is then left as it was.
PreviewSummary WritePreview(const PreviewRequest& request);

}  // namespace author
