#pragma once
// The rectangle of a UI object, laid out against its parent's rectangle in reference pixels:
// - anchorMin / anchorMax: points of the parent's rectangle, as fractions (0, 0 bottom-left,
//   1, 1 top-right). Equal anchors pin the object to one point (an edge, a corner, the centre);
//   different ones stretch it with the parent.
// - sizeDelta: the object's size beyond the span of its anchors (its whole size when they are
//   equal).
// - pivot: the point of the object's own rectangle, as fractions, that anchoredPosition places.
// - anchoredPosition: the pivot's offset from the anchor point (the point between anchorMin and
//   anchorMax at the pivot's fractions).
//
// Placement follows the Transform: the object's local position (x, y) is the anchor point plus
// anchoredPosition, in the parent's local space. When the object wakes, a Transform left at local
// (0, 0) is placed from anchoredPosition, while one given another local position keeps it (a copy
// made at a position). Afterwards the Transform is the truth: code and tweens may move it, and the
// next layout takes anchoredPosition from it; code that writes anchoredPosition moves the object
// at the next layout. Without a canvas above it a RectTransform only gives a size and a pivot (world
// texts) and never moves its Transform.
//
// An object under a canvas without a RectTransform covers its parent's rectangle.

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};

  // Size in own (unscaled) reference pixels inside a parent rectangle of `parentSize`.
  glm::vec2 SizeIn(const glm::vec2& parentSize) const { return sizeDelta + (anchorMax - anchorMin) * parentSize; }
  // Own rectangle in own local space, pivot at the origin.
  UiRect LocalRectFor(const glm::vec2& size) const { return UiRect{-pivot * size, (glm::vec2(1.0f) - pivot) * size}; }

  // After the latest layout (UISystem::Layout): the rectangle in canvas space, and the scale from
  // own reference pixels to canvas pixels (the product of the local scales up to the canvas).
  const UiRect& canvasRect() const { return canvasRect_; }
  float canvasScale() const { return canvasScale_; }

  void Awake() override;

  // Places the Transform in `parentLocalRect` (the parent's rectangle in the parent's local space)
  // and returns the own rectangle in own local space. Used by the layout.
  UiRect PlaceIn(const UiRect& parentLocalRect);

 private:
  friend class UISystem;
  void StoreLayout(const UiRect& canvasRect, float canvasScale) {
    canvasRect_ = canvasRect;
    canvasScale_ = canvasScale;
  }
  glm::vec2 AnchorPointIn(const UiRect& parentLocalRect) const {
    return parentLocalRect.min + parentLocalRect.size() * glm::mix(anchorMin, anchorMax, pivot);
  }

  UiRect canvasRect_;
  float canvasScale_ = 1.0f;
  bool placed_ = false;
  glm::vec2 placedLocal_{0.0f};  // the local position the latest layout gave the Transform
};

// The rectangle of `transform`'s object in its own local space as the layout would make it, and
// whether there is a canvas above it (if not, the rectangle means nothing). Moves nothing.
struct LocalRectResult {
  UiRect rect;
  bool underCanvas = false;
};
LocalRectResult LocalRectOf(const Transform& transform);

}  // namespace engine
