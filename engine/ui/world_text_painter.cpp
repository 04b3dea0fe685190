// Draws world texts glyph by glyph: each glyph's quad is placed on the text's plane in the world
// and projected through the camera, so labels lying on a platform are seen in perspective.
#include <algorithm>
#include <cmath>
#include <vector>

#include <imgui_internal.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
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

void PaintWorldText(const PaintContext& context, const Camera& camera, const WorldText& label, const Text& text) {
  const Transform& transform = label.transform();
  const glm::vec3 scale = transform.lossyScale();
  const bool faceCamera = label.faceCamera;
  const glm::quat facing = faceCamera ? camera.drawnRotation() : transform.rotation();
  const Plane plane{transform.position(), facing * glm::vec3(label.unitsPerPixel * scale.x, 0.0f, 0.0f),
                    facing * glm::vec3(0.0f, label.unitsPerPixel * scale.y, 0.0f)};

  const glm::vec3 anchor = camera.DrawnWorldToScreenPoint(plane.origin);
  if (anchor.z <= camera.nearClipPlane) return;  // behind the camera
  // The font is chosen for the size the text shows at on screen.
  const float focalPixels = context.screenSize.y / (2.0f * std::tan(glm::radians(camera.fieldOfView) * 0.5f));
  const float shownPixels = text.fontSize * glm::length(plane.yAxis) * focalPixels / anchor.z;
  if (shownPixels < 1.0f) return;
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
  // One copy of the text, moved by `offset` screen pixels (y up).
  auto paint = [&](glm::vec2 offset, const Color& tint) {
    const ImU32 colour = PaintContext::Colour(tint);
    const ImVec2 shift(offset.x / context.pixelsPerPoint.x, -offset.y / context.pixelsPerPoint.y);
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
          if (visible) {
            context.drawList->PrimReserve(6, 4);
            context.drawList->PrimQuadUV(ImVec2(a.x + shift.x, a.y + shift.y), ImVec2(b.x + shift.x, b.y + shift.y),
                                         ImVec2(c.x + shift.x, c.y + shift.y), ImVec2(d.x + shift.x, d.y + shift.y),
                                         ImVec2(glyph->U0, glyph->V0), ImVec2(glyph->U1, glyph->V0),
                                         ImVec2(glyph->U1, glyph->V1), ImVec2(glyph->U0, glyph->V1), colour);
          }
        }
        pen += glyph->AdvanceX * glyphScale;
      }
    });
  };
  if (text.shadow) ForEachTextBackdrop(shownPixels, text.color.a, paint);
  paint(glm::vec2(0.0f), text.color);
}

}  // namespace

void PaintWorldTexts(const PaintContext& context, const UISystem& ui, const Camera& camera, WorldTextOrder& order) {
  // Far labels first, so nearer ones are drawn over them.
  order.clear();
  const glm::vec3 eye = camera.drawnPosition();
  for (const WorldText* label : ui.worldTexts())
    order.emplace_back(glm::distance(eye, label->transform().position()), label);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [distance, label] : order) {
    const Text* text = label->GetComponent<Text>();
    if (text && text->enabled() && !text->text.empty() && text->color.a > 0.0f) PaintWorldText(context, camera, *label, *text);
  }
}

}  // namespace engine
