#pragma once
// A decorative animation for track props, run every frame in play: a continuous rotation, a
// back-and-forth drift along the object's own forward axis and a pulsing scale, each switched on
// its own, all under the master switch `isAnimated`. The settings are per prop in the level.
//
// Drift: a fixed step of `floatSpeed` per frame (not scaled by the frame time). Each phase lasts
// `floatRate` seconds; the speed's sign flips only at every second phase change, so after the
// first phase the prop swings between one phase's drift ahead of and one behind its start.
// Scale: each frame the local scale moves the fraction scaleSpeed*dt (at most all the way) from
// where it is towards `endScale` while `scalingUp`, towards `startScale` otherwise; the direction
// flips every `scaleRate` seconds. Times are scaled game seconds.

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace authoring {

class AnimationScript : public engine::Component {
 public:
  bool isAnimated = false;
  bool isRotating = false;
  bool isFloating = false;
  bool isScaling = false;
  glm::vec3 rotationAngle{0.0f};  // Euler degrees per second at speed 1, about the own axes
  float rotationSpeed = 0.0f;
  float floatSpeed = 0.0f;        // world units per frame along the own forward axis; sign flips
  bool goingUp = true;            // drift phase marker
  float floatRate = 0.0f;         // seconds per drift phase
  float floatTimer = 0.0f;        // seconds into the current drift phase
  glm::vec3 startScale{0.0f};     // aimed at while shrinking
  glm::vec3 endScale{0.0f};       // aimed at while growing
  bool scalingUp = true;
  float scaleSpeed = 0.0f;        // fraction of the remaining way per second
  float scaleRate = 0.0f;         // seconds per scale phase
  float scaleTimer = 0.0f;        // seconds into the current scale phase

  void Update() override;
};

}  // namespace authoring
