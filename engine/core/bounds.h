#pragma once
// Axis-aligned box given by its centre and half-extents (non-negative on every axis).

#include <glm/glm.hpp>

namespace engine {

struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};

  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }

  static Bounds FromMinMax(const glm::vec3& low, const glm::vec3& high) {
    return Bounds{(low + high) * 0.5f, (high - low) * 0.5f};
  }
  // Grows the box so that it holds `point`.
  void Encapsulate(const glm::vec3& point) {
    *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
  }
  void Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
  }
  bool Contains(const glm::vec3& point) const {
    return glm::all(glm::lessThanEqual(glm::abs(point - center), extents));
  }
};

}  // namespace engine
