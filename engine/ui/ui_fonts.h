#pragma once
// The fonts of the UI overlay: DejaVu Sans and DejaVu Sans Bold (Debian's fonts-dejavu-core) baked
// into the current ImGui context's atlas at a few pixel sizes, each text drawn from the baked size
// nearest above its own so it stays sharp. When the files are missing, ImGui's own font stands in
// (the overlay logs one line saying so). The files are read like every other (file_read.h): a
// font that is a pipe or a device is not waited on.

#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace engine {

class UiFonts {
 public:
  static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // Adds the fonts to `atlas`; call before the atlas is built. Needs no ImGui context and logs
  // nothing, so it may run on a worker thread (see UiFontBake); usingDejaVu() then says whether
  // the DejaVu files were there.
  void Build(ImFontAtlas& atlas);
  // The font to draw `pixelHeight`-pixel text with (pass pixelHeight itself as the size to ImGui).
  ImFont* For(float pixelHeight, bool bold) const;
  bool usingDejaVu() const { return usingDejaVu_; }
  // Why the DejaVu files could not be read ("" when they were).
  const std::string& whyMissing() const { return missing_; }

 private:
  struct Baked {
    float pixelHeight = 0.0f;
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
  };
  std::vector<Baked> baked_;  // ascending sizes
  bool usingDejaVu_ = false;
  std::string missing_;
  // The font files' bytes, which the atlas reads from (it does not own them); a move keeps them
  // where they are.
  std::vector<unsigned char> regularBytes_, boldBytes_;
};

}  // namespace engine
