#pragma once
// RGBA colour with components in 0..1. A type of its own (not a bare vec4) so that scene files
// and the component registry can tell colours from vectors.

#include <glm/glm.hpp>

namespace engine {

struct Color : glm::vec4 {
  using glm::vec4::vec4;
  Color() : glm::vec4(1.0f) {}
  Color(const glm::vec4& value) : glm::vec4(value) {}  // NOLINT: a vec4 is a colour where one is asked for
  static Color White() { return Color(1, 1, 1, 1); }
  static Color Black() { return Color(0, 0, 0, 1); }
  static Color Clear() { return Color(0, 0, 0, 0); }
};

}  // namespace engine
