#pragma once
// An axis-aligned rectangle: min is the bottom-left corner, max the top-right (y up).

#include <glm/glm.hpp>

namespace engine {

struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  // Edges included, so a touch on the border of a control counts.
  bool Contains(const glm::vec2& point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
  }
  UiRect Translated(const glm::vec2& offset) const { return UiRect{min + offset, max + offset}; }
};

}  // namespace engine
