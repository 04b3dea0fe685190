#pragma once
// A directional light shining along its object's +z axis. The render system lights with the first
// enabled light; with `shadows` on it also draws a shadow map covering the main camera's view up
// to `shadowDistance`.

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

class Light : public Component {
 public:
  Color color{1.0f, 0.96f, 0.9f, 1.0f};
  float intensity = 1.0f;
  bool shadows = true;
  float shadowStrength = 0.7f;   // 0 = shadows invisible, 1 = shadowed parts get ambient only
  float shadowDistance = 60.0f;  // world units from the camera
  float shadowBias = 0.002f;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
