#pragma once
// Keeping a box in view by moving a camera sideways: the camera keeps its rotation and its field
// of view and only slides along its own right axis (world units), which changes no point's depth.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/bounds.h"

namespace engine {

struct CameraPose {
  glm::vec3 position{0.0f};                     // world
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};   // looks along its +z, +x to the right
  float fieldOfView = 60.0f;                    // vertical, degrees
  float aspect = 1.0f;                          // width / height
};

// How far along the camera's right axis (world units, + to the right) the camera must slide so
// that every corner of `box` in front of it lies between `margin` and 1 - `margin` of the view's
// width (0 <= margin < 0.5). The smallest such slide: 0 when the box is already inside. A box
// too wide for that band is centred in it instead; a box wholly behind the camera gives 0.
float SidewaysShiftToFrame(const CameraPose& camera, const Bounds& box, float margin);

}  // namespace engine
