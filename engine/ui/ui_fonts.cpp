#include "engine/ui/ui_fonts.h"


#include <imgui.h>

#include "engine/core/file_read.h"

namespace engine {

void UiFonts::Build(ImFontAtlas& atlas) {
  baked_.clear();
  missing_.clear();
  try {
    regularBytes_ = ReadWholeFileBytes(kRegularPath, FileKind::kFont);
    boldBytes_ = ReadWholeFileBytes(kBoldPath, FileKind::kFont);
  } catch (const FileReadError& error) {
    missing_ = error.what();
  }
  usingDejaVu_ = missing_.empty();
  if (!usingDejaVu_) {
    ImFont* fallback = atlas.AddFontDefault();
    baked_.push_back(Baked{13.0f, fallback, fallback});
    return;
  }
  // Three sizes cover phone-readable texts from small labels to captions; larger texts scale the
  // biggest up, smaller ones scale the next size down, which stays sharp.
  for (float pixelHeight : {20.0f, 40.0f, 80.0f}) {
    ImFontConfig config;
    config.OversampleH = pixelHeight < 30.0f ? 2 : 1;
    config.OversampleV = 1;
    config.FontDataOwnedByAtlas = false;  // the bytes stay in regularBytes_ and boldBytes_
    Baked baked;
    baked.pixelHeight = pixelHeight;
    baked.regular = atlas.AddFontFromMemoryTTF(regularBytes_.data(), static_cast<int>(regularBytes_.size()), pixelHeight, &config);
    baked.bold = atlas.AddFontFromMemoryTTF(boldBytes_.data(), static_cast<int>(boldBytes_.size()), pixelHeight, &config);
    baked_.push_back(baked);
  }
}

ImFont* UiFonts::For(float pixelHeight, bool bold) const {
  if (baked_.empty()) return ImGui::GetFont();
  const Baked* chosen = &baked_.back();
  for (const Baked& baked : baked_)
    if (baked.pixelHeight >= pixelHeight) {
      chosen = &baked;
      break;
    }
  return bold ? chosen->bold : chosen->regular;
}

}  // namespace engine
