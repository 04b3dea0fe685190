/*
 * Finds the slide by intersecting the ranges of shifts that keep each corner in front of the
 * camera inside the band, then taking the shift in that range nearest zero.
 */
#include "engine/render/camera_framing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

float SidewaysShiftToFrame(const CameraPose& camera, const Bounds& box, float margin) {
  // A corner at camera-space (x, depth) is inside the band when |x - shift| <= reach * depth.
  const float reach = std::tan(glm::radians(camera.fieldOfView) * 0.5f) * camera.aspect * (1.0f - 2.0f * margin);
  const glm::quat toCamera = glm::inverse(camera.rotation);
  float lowest = -std::numeric_limits<float>::infinity();
  float highest = std::numeric_limits<float>::infinity();
  bool inFront = false;
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
    const glm::vec3 local = toCamera * (box.center + sign * box.extents - camera.position);
    if (local.z <= 0.0f) continue;
    inFront = true;
    // With reach 1, a corner at x 5 and depth 2 allows shifts 3 to 7, so alone it gives 3.
    lowest = std::max(lowest, local.x - reach * local.z);
    highest = std::min(highest, local.x + reach * local.z);
  }
  if (!inFront) return 0.0f;
  // No shift suits every corner, so the midpoint misses both bounds equally.
  if (lowest > highest) return (lowest + highest) * 0.5f;
  return std::clamp(0.0f, lowest, highest);
}

}  // namespace engine
