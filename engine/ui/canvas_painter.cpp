// Draws the canvases' objects, each in its laid-out rectangle: image, then the control's own
// parts (toggle box, field text, button label), then the text.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_paint.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// Null for a missing or a disabled component, so the painting code needs a single test for both.
template <typename T>
const T* Enabled(const GameObject& object) {
  const T* component = object.GetComponent<T>();
  return component && component->enabled() ? component : nullptr;
}

// Works on its own copy and leaves alpha alone; fading is applied separately.
Color Shaded(Color colour, float factor) {
  colour.r *= factor;
  colour.g *= factor;
  colour.b *= factor;
  return colour;
}

void FillRect(const PaintContext& context, const UiRect& screen, const Color& colour, float roundingPixels) {
  if (screen.size().x <= 0.0f || screen.size().y <= 0.0f || colour.a <= 0.0f) return;
  context.drawList->AddRectFilled(context.ToImGui({screen.min.x, screen.max.y}), context.ToImGui({screen.max.x, screen.min.y}),
                                  PaintContext::Colour(colour), roundingPixels / context.pixelsPerPoint.y);
}

void PaintImage(const PaintContext& context, const Image& image, UiRect screen, float pixelScale, float shade, float fade) {
  // The fill is cut from the right: 400 pixels at 0.25 leave the leftmost 100. An amount of 0
  // leaves no width, and `FillRect` then draws nothing.
  screen.max.x = screen.min.x + screen.size().x * image.clampedFillAmount();
  Color colour = Shaded(image.color, shade);
  colour.a *= fade;
  FillRect(context, screen, colour, image.cornerRadius * pixelScale);
}

void PaintToggle(const PaintContext& context, const Toggle& toggle, const UiRect& screen, float shade, float fade) {
  // A rectangle of 300 x 100 gives a box side of 90 and a margin of 5, used from the left and from
  // the bottom, so the box sits at the left end and is centred in height.
  const float side = std::min(screen.size().x, screen.size().y) * 0.9f;
  const float margin = (screen.size().y - side) * 0.5f;
  const UiRect box{{screen.min.x + margin, screen.min.y + margin}, {screen.min.x + margin + side, screen.min.y + margin + side}};
  Color boxColour = Shaded(toggle.boxColor, shade);
  boxColour.a *= fade;
  FillRect(context, box, boxColour, side * 0.15f);
  if (!toggle.isOn) return;
  // Maps fractions of the box, counted from its bottom-left corner with y up, to ImGui positions.
  // The middle point, at 0.30, is the low corner of the tick.
  auto at = [&](float x, float y) { return context.ToImGui(box.min + glm::vec2(x, y) * side); };
  const ImVec2 check[3] = {at(0.22f, 0.52f), at(0.42f, 0.30f), at(0.80f, 0.72f)};
  context.drawList->AddPolyline(check, 3, PaintContext::Colour(toggle.checkColor, fade), ImDrawFlags_None,
                                side * 0.14f / context.pixelsPerPoint.y);
}

void PaintInputField(const PaintContext& context, const InputField& field, bool focused, const UiRect& screen,
                     float pixelScale, float fade) {
  const float padding = 16.0f * pixelScale;
  const float pixelHeight = field.fontSize * pixelScale;
  const bool empty = field.text.empty();
  const std::string& shown = empty ? field.placeholder : field.text;
  ImFont* font = context.fonts->For(pixelHeight, false);
  // A placeholder counts as width 0, which puts the caret at the start of an empty field.
  const float width = empty ? 0.0f : font->CalcTextSizeA(pixelHeight, FLT_MAX, 0.0f, field.text.c_str()).x;
  const float room = screen.size().x - 2.0f * padding;
  // While typing, a text longer than the field slides left so its end stays in view.
  const float shift = focused && width > room ? room - width : 0.0f;
  // With room for 300 pixels and a text of 380, the shift is -80: the text starts 80 pixels
  // further left and ends at the right padding.
  UiRect box{{screen.min.x + padding + shift, screen.min.y}, {screen.max.x - padding, screen.max.y}};
  // Cuts off the part of a shifted text that slides out of the field. It has to be paired with the
  // `PopClipRect` below, or later objects would be clipped as well.
  context.drawList->PushClipRect(context.ToImGui({screen.min.x, screen.max.y}), context.ToImGui({screen.max.x, screen.min.y}), true);
  PaintScreenText(context, shown.c_str(), shown.c_str() + shown.size(), box, pixelHeight,
                  Color(empty ? field.placeholderColor : field.textColor) * glm::vec4(1, 1, 1, fade), false, 0.0f, 0.5f,
                  false);
  if (focused) {
    // The box already includes the shift, so the caret follows the end of the visible text.
    const float x = box.min.x + width + 2.0f * pixelScale;
    const float half = pixelHeight * 0.55f;
    const float middle = screen.center().y;
    // The caret stays at least one screen pixel thick: at a pixel scale of 0.25 it would be 0.75
    // and is raised to 1 before the conversion to ImGui's units.
    context.drawList->AddLine(context.ToImGui({x, middle + half}), context.ToImGui({x, middle - half}),
                              PaintContext::Colour(field.textColor), std::max(1.0f, 3.0f * pixelScale) / context.pixelsPerPoint.x);
  }
  context.drawList->PopClipRect();
}

}  // namespace

void PaintScreenText(const PaintContext& context, const char* begin, const char* end, const UiRect& screenBox,
                     float pixelHeight, const Color& colour, bool bold, float horizontal, float vertical, bool wrap) {
  // Leaves out text that would not show: fully transparent, or less than a pixel high.
  if (colour.a <= 0.0f || pixelHeight < 1.0f) return;
  ImFont* font = context.fonts->For(pixelHeight, bold);
  const TextBlock block{begin, end, font, pixelHeight, screenBox, horizontal, vertical, wrap};
  const ImU32 packed = PaintContext::Colour(colour);
  // Layout works in screen pixels, but ImGui draws in its own units, so the size is converted here
  // and each line's position in the callback.
  const float size = pixelHeight / context.pixelsPerPoint.y;
  LayOutLines(block, [&](const char* lineBegin, const char* lineEnd, ImVec2 topLeft) {
    context.drawList->AddText(font, size, context.ToImGui({topLeft.x, topLeft.y}), packed, lineBegin, lineEnd);
  });
}

// Paints the nodes in the order the UI system lists them. ImGui draws in the order things are
// added, so a later node covers an earlier one.
void PaintCanvases(const PaintContext& context, const UISystem& ui) {
  const CanvasScaling scaling = ui.scaling();
  const InputField* focused = ui.focusedField();
  for (const UiNode& node : ui.nodes()) {
    const GameObject& object = *node.object;
    const UiRect screen = scaling.ToScreen(node.canvasRect);
    // At a screen scale of 0.5 and a node scale of 1.2, a font size of 60 comes out 36 pixels
    // high.
    const float pixelScale = scaling.scale * node.canvasScale;  // own reference pixels to screen pixels

    const Selectable* control = Enabled<Selectable>(object);
    // A pressed control darkens to 0.8 and one that is not interactable fades to half its alpha.
    // Images and toggle boxes take both, field text and button labels only the fade, and a Text on
    // the same object neither.
    const float shade = control && control->isPressed() ? 0.8f : 1.0f;
    const float fade = control && !control->interactable ? 0.5f : 1.0f;

    if (const Image* image = Enabled<Image>(object)) PaintImage(context, *image, screen, pixelScale, shade, fade);
    if (const Toggle* toggle = Enabled<Toggle>(object)) PaintToggle(context, *toggle, screen, shade, fade);
    if (const InputField* field = Enabled<InputField>(object))
      PaintInputField(context, *field, field == focused, screen, pixelScale, fade);
    // The label is centred both ways and may wrap within the button's rectangle.
    if (const Button* button = Enabled<Button>(object); button && !button->label.empty())
      PaintScreenText(context, button->label.c_str(), button->label.c_str() + button->label.size(), screen,
                      button->fontSize * pixelScale, Color(button->labelColor) * glm::vec4(1, 1, 1, fade), button->bold,
                      0.5f, 0.5f, true);
    if (const Text* text = Enabled<Text>(object); text && !text->text.empty()) {
      const TextAlignment alignment = text->alignmentValue();
      const char* begin = text->text.c_str();
      const char* end = begin + text->text.size();
      const float pixelHeight = text->fontSize * pixelScale;
      if (text->shadow) {
        // The backdrops are copies of the same text in other colours, each moved by its offset in
        // screen pixels. They have to be added before the text itself so that they lie beneath it.
        ForEachTextBackdrop(pixelHeight, text->color.a, [&](glm::vec2 offset, const Color& colour) {
          PaintScreenText(context, begin, end, screen.Translated(offset), pixelHeight, colour, text->bold,
                          HorizontalFraction(alignment), VerticalFraction(alignment), true);
        });
      }
      PaintScreenText(context, begin, end, screen, pixelHeight, text->color, text->bold, HorizontalFraction(alignment),
                      VerticalFraction(alignment), true);
    }
  }
}

}  // namespace engine
