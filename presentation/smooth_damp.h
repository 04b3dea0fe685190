#pragma once
// Critically damped spring smoothing of a position toward a target, without a speed limit.
//
// The spring's natural frequency is 2 / smoothTime (so it covers most of a step change in about
// `smoothTime` seconds and never overshoots a fixed target). `velocity` is the spring's state, in
// units per second; it is read and written. One call advances by `deltaTime` seconds exactly (the
// closed-form solution, so the result does not depend on how time is split into frames).

#include <cmath>

#include <glm/glm.hpp>

namespace presentation {

inline glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                            float deltaTime) {
  if (deltaTime <= 0.0f) return current;
  if (smoothTime <= 0.0f) {
    velocity = glm::vec3(0.0f);
    return target;
  }
  const float omega = 2.0f / smoothTime;
  const glm::vec3 gap = current - target;
  const glm::vec3 drive = velocity + omega * gap;
  const float decay = std::exp(-omega * deltaTime);
  velocity = (velocity - omega * drive * deltaTime) * decay;
  return target + (gap + drive * deltaTime) * decay;
}

}  // namespace presentation
