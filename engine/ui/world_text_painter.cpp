// Draws world texts glyph by glyph: each glyph's quad is placed on the text's plane in the world
// and projected through the camera, so labels lying on a platform are seen in perspective. Labels
// under the HUD or under nearer labels are left out (see PaintWorldTexts).
#include <algorithm>
#include <cmath>
#include <vector>

#include <imgui_internal.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_paint.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_text.h"

namespace engine {
namespace {

struct Plane {
  glm::vec3 origin;
  glm::vec3 xAxis;  // world units per text pixel, to the right
  glm::vec3 yAxis;  // world units per text pixel, up
};

// Lays out `text` on its plane and hands each visible glyph's projected corners (ImGui
// coordinates) and its atlas coordinates to `glyphQuad`. Returns false when the text is behind the
// camera or too small to show.
template <typename GlyphQuad>
bool LayOutWorldText(const PaintContext& context, const Camera& camera, const WorldText& label, const Text& text,
                     GlyphQuad&& glyphQuad, float* shownPixelsOut = nullptr) {
  const Transform& transform = label.transform();
  const glm::vec3 scale = transform.lossyScale();
  const bool faceCamera = label.faceCamera;
  const glm::quat facing = faceCamera ? camera.drawnRotation() : transform.rotation();
  const Plane plane{transform.position(), facing * glm::vec3(label.unitsPerPixel * scale.x, 0.0f, 0.0f),
                    facing * glm::vec3(0.0f, label.unitsPerPixel * scale.y, 0.0f)};

  const glm::vec3 anchor = camera.DrawnWorldToScreenPoint(plane.origin);
  if (anchor.z <= camera.nearClipPlane) return false;  // behind the camera
  // The font is chosen for the size the text shows at on screen.
  const float focalPixels = context.screenSize.y / (2.0f * std::tan(glm::radians(camera.fieldOfView) * 0.5f));
  const float shownPixels = text.fontSize * glm::length(plane.yAxis) * focalPixels / anchor.z;
  if (shownPixels < 1.0f) return false;
  if (shownPixelsOut) *shownPixelsOut = shownPixels;
  ImFont* font = context.fonts->For(shownPixels, text.bold);

  const RectTransform* rect = label.GetComponent<RectTransform>();
  const UiRect box = rect ? rect->LocalRectFor(rect->sizeDelta) : UiRect{};
  const TextAlignment alignment = text.alignmentValue();
  const TextBlock block{text.text.c_str(), text.text.c_str() + text.text.size(), font, text.fontSize, box,
                        HorizontalFraction(alignment), VerticalFraction(alignment), rect != nullptr};
  const float glyphScale = text.fontSize / font->FontSize;

  auto project = [&](float x, float y, bool& visible) {
    const glm::vec3 screen = camera.DrawnWorldToScreenPoint(plane.origin + plane.xAxis * x + plane.yAxis * y);
    visible = visible && screen.z > camera.nearClipPlane;
    return context.ToImGui(glm::vec2(screen));
  };
  LayOutLines(block, [&](const char* begin, const char* end, ImVec2 topLeft) {
    float pen = topLeft.x;
    while (begin < end) {
      unsigned int codepoint = 0;
      const int bytes = ImTextCharFromUtf8(&codepoint, begin, end);
      begin += bytes > 0 ? bytes : 1;
      const ImFontGlyph* glyph = font->FindGlyph(static_cast<ImWchar>(codepoint));
      if (!glyph) continue;
      if (glyph->Visible) {
        const float x0 = pen + glyph->X0 * glyphScale, x1 = pen + glyph->X1 * glyphScale;
        const float y0 = topLeft.y - glyph->Y0 * glyphScale, y1 = topLeft.y - glyph->Y1 * glyphScale;
        bool visible = true;
        const ImVec2 a = project(x0, y0, visible), b = project(x1, y0, visible);
        const ImVec2 c = project(x1, y1, visible), d = project(x0, y1, visible);
        if (visible) glyphQuad(a, b, c, d, *glyph);
      }
      pen += glyph->AdvanceX * glyphScale;
    }
  });
  return true;
}

// The label's screen rectangle (pixels, bottom-left origin); false when it shows nowhere.
bool MeasureWorldText(const PaintContext& context, const Camera& camera, const WorldText& label, const Text& text,
                      UiRect& bounds) {
  bool any = false;
  glm::vec2 low(0.0f), high(0.0f);
  const bool laidOut = LayOutWorldText(context, camera, label, text, [&](ImVec2 a, ImVec2 b, ImVec2 c, ImVec2 d, const ImFontGlyph&) {
    for (const ImVec2& corner : {a, b, c, d}) {
      const glm::vec2 point(corner.x * context.pixelsPerPoint.x, context.screenSize.y - corner.y * context.pixelsPerPoint.y);
      low = any ? glm::min(low, point) : point;
      high = any ? glm::max(high, point) : point;
      any = true;
    }
  });
  bounds = UiRect{low, high};
  return laidOut && any;
}

void PaintWorldText(const PaintContext& context, const Camera& camera, const WorldText& label, const Text& text) {
  // One copy of the text, moved by `offset` screen pixels (y up).
  float shownPixels = 0.0f;
  auto paint = [&](glm::vec2 offset, const Color& tint) {
    const ImU32 colour = PaintContext::Colour(tint);
    const ImVec2 shift(offset.x / context.pixelsPerPoint.x, -offset.y / context.pixelsPerPoint.y);
    auto moved = [&](ImVec2 corner) { return ImVec2(corner.x + shift.x, corner.y + shift.y); };
    LayOutWorldText(
        context, camera, label, text,
        [&](ImVec2 a, ImVec2 b, ImVec2 c, ImVec2 d, const ImFontGlyph& glyph) {
          context.drawList->PrimReserve(6, 4);
          context.drawList->PrimQuadUV(moved(a), moved(b), moved(c), moved(d), ImVec2(glyph.U0, glyph.V0),
                                       ImVec2(glyph.U1, glyph.V0), ImVec2(glyph.U1, glyph.V1), ImVec2(glyph.U0, glyph.V1),
                                       colour);
        },
        &shownPixels);
  };
  if (text.shadow) {
    LayOutWorldText(context, camera, label, text, [](ImVec2, ImVec2, ImVec2, ImVec2, const ImFontGlyph&) {}, &shownPixels);
    ForEachTextBackdrop(shownPixels, text.color.a, paint);
  }
  paint(glm::vec2(0.0f), text.color);
}

bool Overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Whether the canvases draw something over `screenRect`: a visible image, text or button label.
bool UnderTheCanvases(const UISystem& ui, const UiRect& screenRect) {
  const CanvasScaling scaling = ui.scaling();
  for (const UiNode& node : ui.nodes()) {
    const GameObject& object = *node.object;
    if (object.GetComponent<Canvas>()) continue;
    const Image* image = object.GetComponent<Image>();
    const Text* text = object.GetComponent<Text>();
    const Button* button = object.GetComponent<Button>();
    const bool draws = (image && image->enabled() && image->color.a > 0.0f) ||
                       (text && text->enabled() && !text->text.empty() && text->color.a > 0.0f) ||
                       (button && button->enabled() && !button->label.empty());
    if (draws && Overlap(scaling.ToScreen(node.canvasRect), screenRect)) return true;
  }
  return false;
}

}  // namespace

void PaintWorldTexts(const PaintContext& context, const UISystem& ui, const Camera& camera, WorldTextOrder& order) {
  if (!ui.worldTextsShown) return;
  order.clear();
  const glm::vec3 eye = camera.drawnPosition();
  for (const WorldText* label : ui.worldTexts()) {
    const Text* text = label->GetComponent<Text>();
    if (!text || !text->enabled() || text->text.empty() || text->color.a <= 0.0f) continue;
    WorldTextEntry entry;
    entry.distance = glm::distance(eye, label->transform().position());
    entry.label = label;
    entry.shown = MeasureWorldText(context, camera, *label, *text, entry.screenBounds) &&
                  !UnderTheCanvases(ui, entry.screenBounds);
    order.push_back(entry);
  }
  // Near labels win: one that a nearer shown label overlaps is left out.
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (!order[i].shown) continue;
    for (std::size_t nearer = 0; nearer < i && order[i].shown; ++nearer)
      if (order[nearer].shown && Overlap(order[nearer].screenBounds, order[i].screenBounds)) order[i].shown = false;
  }
  // Far labels first, so nearer ones are drawn over them.
  for (auto entry = order.rbegin(); entry != order.rend(); ++entry)
    if (entry->shown) PaintWorldText(context, camera, *entry->label, *entry->label->GetComponent<Text>());
}

}  // namespace engine
