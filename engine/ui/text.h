#pragma once
// A text drawn in its object's rectangle: on a canvas, or in the 3D world with a WorldText beside
// it. Lines wrap at word boundaries to the rectangle's width and are aligned inside it; text that
// does not fit overflows the rectangle.
//
// fontSize is the height of a line in reference pixels (scaled with the canvas; for world texts
// see WorldText). `alignment` names one of nine placements: "UpperLeft", "UpperCenter",
// "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter",
// "LowerRight"; an unknown name is reported once when the text wakes and drawn as "MiddleCenter".

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

std::optional<TextAlignment> ParseTextAlignment(std::string_view name);
// Horizontal part: 0 left, 0.5 centre, 1 right; vertical part: 0 bottom, 0.5 middle, 1 top.
float HorizontalFraction(TextAlignment alignment);
float VerticalFraction(TextAlignment alignment);

class Text : public Component {
 public:
  std::string text;
  float fontSize = 60.0f;
  Color color = Color::White();
  std::string alignment = "MiddleCenter";
  bool bold = false;
  bool shadow = false;   // a dark copy behind the text, to read over a busy 3D view

  // The colour's alpha, which fades the text (tweens use these).
  float alpha() const { return color.a; }
  void SetAlpha(float alpha) { color.a = alpha; }

  TextAlignment alignmentValue() const { return ParseTextAlignment(alignment).value_or(TextAlignment::MiddleCenter); }

  void Awake() override;
};

}  // namespace engine
