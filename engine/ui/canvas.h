#pragma once
// The root of a screen UI: a portrait canvas designed at 1080 x 1920 reference pixels that covers
// the whole screen. Its shorter side (relative to the reference) matches the reference, the other
// grows with the screen: a tall phone (9:19.5, 9:21) gets a canvas of 1080 x 2340 or more, a wide
// desktop window one wider than 1080. Objects anchored to an edge or corner thus stay on that
// edge at any aspect, and centred ones stay centred. Everything under the canvas object is laid
// out in reference pixels (see RectTransform) and drawn over the 3D view; objects that are
// inactive are neither drawn nor touched.
//
// Safe area: a canvas with `fitSafeArea` (the default) lays its children out inside the screen's
// safe area (the screen less the insets the platform reports: a notch, rounded corners, a home
// bar; see UISystem::SetSafeInsets); one without covers the whole screen (backdrops, loading
// screens).
//
// Canvas space: (0, 0) is the screen's bottom-left corner, (size.x, size.y) its top-right, y up.
// It is the canvas object's local space, so with the canvas at the world origin and unscaled (as
// scene files place it) the world positions of UI objects are reference pixels.

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {

inline constexpr glm::vec2 kCanvasReferenceSize{1080.0f, 1920.0f};

// How canvas space maps to the screen (pixels, bottom-left origin): screen = canvas × scale.
struct CanvasScaling {
  float scale = 1.0f;
  glm::vec2 size = kCanvasReferenceSize;  // the whole screen in reference pixels

  glm::vec2 ToScreen(const glm::vec2& canvasPoint) const { return canvasPoint * scale; }
  glm::vec2 ToCanvas(const glm::vec2& screenPoint) const { return screenPoint / scale; }
  UiRect ToScreen(const UiRect& canvasRect) const { return UiRect{ToScreen(canvasRect.min), ToScreen(canvasRect.max)}; }
  UiRect ToCanvas(const UiRect& screenRect) const { return UiRect{ToCanvas(screenRect.min), ToCanvas(screenRect.max)}; }

  // The scale at which the reference canvas just fits `screenSize` (its shorter side matches),
  // and the canvas size that then covers the screen.
  static CanvasScaling For(const glm::vec2& screenSize);
};

class Canvas : public Component {
 public:
  int sortingOrder = 0;     // canvases with a higher order are drawn above and touched first
  bool fitSafeArea = true;  // children inside the safe area; false: over the whole screen

  // The rectangle the children are laid out in, in canvas space, as of the latest layout (before
  // the first one: the reference canvas).
  const UiRect& LocalRect() const { return localRect_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UISystem;
  UiRect localRect_{glm::vec2(0.0f), kCanvasReferenceSize};
};

}  // namespace engine
