#pragma once
// On a rainbow arch of a level template: removes the arch when it sits on an obstacle, so the
// runner never meets an arch it cannot reach. While an obstacle stays in the arch's trigger the
// arch is destroyed; 2 s after the first frame ("EnableCheck") a sphere swept along +x across the
// track finds what lies beside the arch: an obstacle far to the side (|x| > 4) removes the arch,
// anything else ends the checking (this component is removed, the arch stays).

#include "engine/core/component.h"

namespace engine {
class Collider;
}


namespace building {

class RainbowParentScript : public engine::Component {
 public:
  static constexpr float kCheckDelay = 2.0f;        // seconds of scaled time after the first frame
  static constexpr float kCastStartOffsetX = -6.0f;  // the sweep starts left of the track
  static constexpr float kCastLength = 20.0f;
  static constexpr float kSideLimitX = 4.0f;

  // Sweep radius, shared by every arch: half the world z size of the first arch that sets up.
  static float radius;

  void Start() override;
  void OnTriggerStay(engine::Collider& other) override;
  void EnableCheck();
};

}  // namespace building
