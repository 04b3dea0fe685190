#pragma once
// The fonts of the UI overlay: DejaVu Sans and DejaVu Sans Bold (Debian's fonts-dejavu-core) baked
// into the current ImGui context's atlas at a few pixel sizes, each text drawn from the baked size
// nearest above its own so it stays sharp. When the files are missing, ImGui's own font stands in
// (one log line says so).

#include <string>
#include <vector>

struct ImFont;

namespace engine {

class UiFonts {
 public:
  static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // Adds the fonts to the current ImGui context's atlas; call before the atlas is built.
  void Build();
  // The font to draw `pixelHeight`-pixel text with (pass pixelHeight itself as the size to ImGui).
  ImFont* For(float pixelHeight, bool bold) const;
  bool usingDejaVu() const { return usingDejaVu_; }

 private:
  struct Baked {
    float pixelHeight = 0.0f;
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
  };
  std::vector<Baked> baked_;  // ascending sizes
  bool usingDejaVu_ = false;
};

}  // namespace engine
