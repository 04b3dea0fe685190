#pragma once
// What the overlay's painters share for one frame: where to draw, how screen pixels map to
// ImGui's coordinates, and the fonts. Internal to the UI piece.

#include <algorithm>
#include <utility>
#include <vector>

#include <imgui.h>
#include <glm/glm.hpp>

#include "engine/core/color.h"
#include "engine/ui/ui_fonts.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Camera;
class UISystem;
class Text;
class WorldText;

// Reused from frame to frame: the world texts with their distance from the camera and where they
// fall on the screen.
struct WorldTextEntry {
  float distance = 0.0f;
  const WorldText* label = nullptr;
  UiRect screenBounds;  // pixels, bottom-left origin
  bool shown = false;
};
using WorldTextOrder = std::vector<WorldTextEntry>;

struct PaintContext {
  ImDrawList* drawList = nullptr;
  const UiFonts* fonts = nullptr;
  glm::vec2 screenSize{0.0f};     // drawable pixels
  glm::vec2 pixelsPerPoint{1.0f};  // drawable pixels per ImGui unit (window coordinate)

  // Screen pixels (bottom-left origin) to ImGui coordinates (top-left origin, window units).
  ImVec2 ToImGui(glm::vec2 screen) const {
    return ImVec2(screen.x / pixelsPerPoint.x, (screenSize.y - screen.y) / pixelsPerPoint.y);
  }
  static ImU32 Colour(const Color& colour, float alphaScale = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(colour.r, colour.g, colour.b, colour.a * alphaScale));
  }
};

// The dark backdrop of a text with `shadow` set: a soft drop shadow down and to the right, then an
// outline of eight copies around the glyphs, so light text reads on light ground (a grey track,
// a pale sky) as well as on dark. `draw(offset, colour)` is called once per copy, back to front,
// with the offset in screen pixels (y up) for a text `pixelHeight` tall whose own alpha is `alpha`.
template <typename Draw>
void ForEachTextBackdrop(float pixelHeight, float alpha, Draw&& draw) {
  if (alpha <= 0.0f) return;
  const float outline = std::clamp(pixelHeight * 0.045f, 1.0f, 5.0f);
  draw(glm::vec2(1.0f, -1.0f) * (outline * 2.0f), Color(0.0f, 0.0f, 0.0f, 0.35f * alpha));
  constexpr float kDiagonal = 0.7071f;
  static constexpr glm::vec2 kAround[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1},
                                           {kDiagonal, kDiagonal}, {-kDiagonal, kDiagonal}, {kDiagonal, -kDiagonal}, {-kDiagonal, -kDiagonal}};
  const Color ring(0.06f, 0.05f, 0.1f, 0.8f * alpha);
  for (const glm::vec2& direction : kAround) draw(direction * outline, ring);
}

// Draws every laid-out canvas object of `ui` (UISystem::Layout must have run this frame).
void PaintCanvases(const PaintContext& context, const UISystem& ui);
// Draws the world texts of `ui` through `camera`, far ones first (`order` is scratch space). A
// label is left out while it would fall under something the canvases draw (a HUD text, button or
// panel) or under a nearer label, so that written things never pile up; none are drawn while
// ui.worldTextsShown is off.
void PaintWorldTexts(const PaintContext& context, const UISystem& ui, const Camera& camera, WorldTextOrder& order);

// Draws `text` in `screenBox` (pixels) at `pixelHeight` per line.
void PaintScreenText(const PaintContext& context, const char* begin, const char* end, const UiRect& screenBox,
                     float pixelHeight, const Color& colour, bool bold, float horizontal, float vertical, bool wrap);

}  // namespace engine
