#pragma once
// The placements an object had at the end of the last two simulation steps, so that a displayed
// frame that falls between two steps can draw it in between (World::Frame, Time::interpolation)
// instead of where the last step left it: at 144 frames a second and 60 steps a second, motion
// would otherwise stop and jump.
//
// A placement that jumps further than a step's motion could carry it (a teleport, a respawn, a
// level reset) is drawn where it landed, never swept across the screen.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Farther than this in one step is a jump, not motion (300 units a second at 60 steps).
inline constexpr float kStepJumpDistance = 5.0f;

class StepMatrices {
 public:
  void Record(const glm::mat4& now) {
    previous_ = recorded_ && glm::distance(glm::vec3(last_[3]), glm::vec3(now[3])) <= kStepJumpDistance ? last_ : now;
    last_ = now;
    recorded_ = true;
  }
  void Forget() { recorded_ = false; }
  bool recorded() const { return recorded_; }
  // Between the two placements; `fraction` 0 is the previous step's, 1 the last one's. Rotations
  // turn little in one step, so blending the matrices' entries is as good as blending rotations.
  glm::mat4 Between(float fraction) const { return previous_ + (last_ - previous_) * fraction; }

 private:
  glm::mat4 previous_{1.0f};
  glm::mat4 last_{1.0f};
  bool recorded_ = false;
};

class StepPoses {
 public:
  void Record(const glm::vec3& position, const glm::quat& rotation) {
    const bool jumped = !recorded_ || glm::distance(lastPosition_, position) > kStepJumpDistance;
    previousPosition_ = jumped ? position : lastPosition_;
    previousRotation_ = jumped ? rotation : lastRotation_;
    lastPosition_ = position;
    lastRotation_ = rotation;
    recorded_ = true;
  }
  void Forget() { recorded_ = false; }
  bool recorded() const { return recorded_; }
  glm::vec3 PositionBetween(float fraction) const { return glm::mix(previousPosition_, lastPosition_, fraction); }
  glm::quat RotationBetween(float fraction) const { return glm::slerp(previousRotation_, lastRotation_, fraction); }

 private:
  glm::vec3 previousPosition_{0.0f}, lastPosition_{0.0f};
  glm::quat previousRotation_{1.0f, 0.0f, 0.0f, 0.0f}, lastRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool recorded_ = false;
};

}  // namespace engine
