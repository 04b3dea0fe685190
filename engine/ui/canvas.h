#pragma once
// The root of a screen UI: a portrait canvas of 1080 x 1920 reference pixels, scaled to fit the
// screen whole and centred, with bars on the sides (wider screens) or above and below (taller
// ones). Everything under the canvas object is laid out in reference pixels (see RectTransform)
// and drawn over the 3D view; objects that are inactive are neither drawn nor touched.
//
// Canvas space: (0, 0) is the canvas's bottom-left corner, (1080, 1920) its top-right, y up. It is
// the canvas object's local space, so with the canvas at the world origin and unscaled (as scene
// files place it) the world positions of UI objects are reference pixels.

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {

inline constexpr glm::vec2 kCanvasReferenceSize{1080.0f, 1920.0f};

// How canvas space maps to the screen (pixels, bottom-left origin): screen = offset + canvas × scale.
struct CanvasScaling {
  float scale = 1.0f;
  glm::vec2 offset{0.0f};

  glm::vec2 ToScreen(const glm::vec2& canvasPoint) const { return offset + canvasPoint * scale; }
  glm::vec2 ToCanvas(const glm::vec2& screenPoint) const { return (screenPoint - offset) / scale; }
  UiRect ToScreen(const UiRect& canvasRect) const { return UiRect{ToScreen(canvasRect.min), ToScreen(canvasRect.max)}; }

  // The largest scale at which the whole canvas fits `screenSize`, centred.
  static CanvasScaling For(const glm::vec2& screenSize);
};

class Canvas : public Component {
 public:
  int sortingOrder = 0;  // canvases with a higher order are drawn above and touched first

  static UiRect LocalRect() { return UiRect{glm::vec2(0.0f), kCanvasReferenceSize}; }

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
