#pragma once
// View-frustum tests shared by drawing (culling) and visibility reports.

#include <glm/glm.hpp>

#include "engine/core/bounds.h"

namespace engine {

// The six planes of a view-projection matrix (Gribb and Hartmann), as (normal, offset) with the
// inside where dot(normal, p) + offset >= 0. The normals are not unit length.
inline void ExtractFrustumPlanes(const glm::mat4& viewProjection, glm::vec4 planes[6]) {
  const glm::mat4 t = glm::transpose(viewProjection);
  planes[0] = t[3] + t[0];
  planes[1] = t[3] - t[0];
  planes[2] = t[3] + t[1];
  planes[3] = t[3] - t[1];
  planes[4] = t[3] + t[2];
  planes[5] = t[3] - t[2];
}

// Whether any part of the world-aligned box may be inside (conservative near the corners).
inline bool BoxInFrustum(const Bounds& box, const glm::vec4 planes[6]) {
  for (int i = 0; i < 6; ++i) {
    const glm::vec3 normal(planes[i]);
    const float reach = glm::dot(glm::abs(normal), box.extents);
    if (glm::dot(normal, box.center) + planes[i].w + reach < 0.0f) return false;
  }
  return true;
}

}  // namespace engine
