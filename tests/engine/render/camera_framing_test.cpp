// Sliding a camera sideways to keep a box in view: the smallest slide, and the slid view really
// holds the box (checked by projecting its corners the way Camera does).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/camera_framing.h"

namespace {

// Viewport x (0 left, 1 right) of a world point seen from `camera`.
float ViewportX(const engine::CameraPose& camera, const glm::vec3& point) {
  const glm::vec3 local = glm::inverse(camera.rotation) * (point - camera.position);
  const float halfWidth = std::tan(glm::radians(camera.fieldOfView) * 0.5f) * camera.aspect;
  return local.x / (local.z * halfWidth) * 0.5f + 0.5f;
}

TEST(SidewaysShiftToFrame, SlidesAsLittleAsNeededToHoldTheBoxInsideTheMargins) {
  // The play camera's pose: above and behind, pitched down 28 degrees, a tall phone's aspect.
  const glm::quat pitched = glm::quat(glm::radians(glm::vec3(28.0f, 0.0f, 0.0f)));
  const glm::quat turned = glm::quat(glm::radians(glm::vec3(28.0f, 20.0f, 0.0f)));
  struct Case {
    std::string what;
    glm::quat rotation;
    engine::Bounds box;
    float expectedSign;  // -1 left, 0 none, +1 right
  };
  const Case cases[] = {
      {"a box ahead in the middle stays put", pitched, {{0, 3, 10}, {0.5f, 1.0f, 0.5f}}, 0.0f},
      {"a box off to the right pulls the camera right", pitched, {{5, 3, 10}, {0.5f, 1.0f, 0.5f}}, 1.0f},
      {"a box off to the left pulls the camera left", pitched, {{-5, 3, 10}, {0.5f, 1.0f, 0.5f}}, -1.0f},
      {"a turned camera slides along its own right axis", turned, {{14, 3, 4}, {0.5f, 1.0f, 0.5f}}, 1.0f},
  };
  const float margin = 0.05f;
  for (const Case& c : cases) {
    const engine::CameraPose camera{{0, 7, -9}, c.rotation, 60.0f, 443.0f / 960.0f};
    const float shift = engine::SidewaysShiftToFrame(camera, c.box, margin);
    if (c.expectedSign == 0.0f) {
      EXPECT_EQ(shift, 0.0f) << c.what;
    } else {
      EXPECT_GT(shift * c.expectedSign, 0.0f) << c.what;
    }
    engine::CameraPose slid = camera;
    slid.position += c.rotation * glm::vec3(shift, 0.0f, 0.0f);
    float lowest = 1.0f, highest = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
      const float x = ViewportX(slid, c.box.center + sign * c.box.extents);
      lowest = std::min(lowest, x);
      highest = std::max(highest, x);
    }
    EXPECT_GE(lowest, margin - 1e-4f) << c.what;
    EXPECT_LE(highest, 1.0f - margin + 1e-4f) << c.what;
    // The smallest slide: the box touches the margin on the side it came from.
    if (c.expectedSign > 0.0f) {
      EXPECT_NEAR(highest, 1.0f - margin, 1e-4f) << c.what;
    }
    if (c.expectedSign < 0.0f) {
      EXPECT_NEAR(lowest, margin, 1e-4f) << c.what;
    }
  }
}

TEST(SidewaysShiftToFrame, CentresABoxTooWideForTheViewAndIgnoresOneBehind) {
  const engine::CameraPose camera{{0, 0, 0}, glm::quat(1, 0, 0, 0), 60.0f, 0.5f};
  const float wide = engine::SidewaysShiftToFrame(camera, {{3, 0, 5}, {20.0f, 1.0f, 0.1f}}, 0.05f);
  EXPECT_NEAR(wide, 3.0f, 1e-3f);
  EXPECT_EQ(engine::SidewaysShiftToFrame(camera, {{9, 0, -5}, {1.0f, 1.0f, 1.0f}}, 0.05f), 0.0f);
}

}  // namespace
