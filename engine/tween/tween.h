/*
 * Forwards static calls from game code to the `TweenSystem` of the current World, so callers need
 * no reference to a system. Each call fetches the system through `System`, and the creating calls
 * pass back its `TweenHandle` for chaining. The class keeps no state of its own: records, stepping
 * and cancelling all belong to the system.
 */
#pragma once
// The tween service for game code, on the current World:
//   Tween::Scale(copy->transform(), s, 0.3f).SetEase(Ease::InExpo).OnComplete([copy] { Destroy(copy); });
//   Tween::LocalRotate(camera.transform(), e1, 1.5f).SetEase(Ease::OutCubic);
//   Tween::Value(60, 70, 1.5f, [cam](float fov) { cam->fieldOfView = fov; }).SetOwner(camera.gameObject());
//   Tween::CancelAll();
// Timing, ownership and callbacks are described in tween_system.h. Tweens use kDefaultEase unless
// given another.

#include "engine/tween/ease.h"
#include "engine/tween/tween_system.h"

namespace engine {

class Tween {
 public:
  static TweenHandle Move(Transform& transform, const glm::vec3& target, float seconds) {
    return System().Move(transform, target, seconds);
  }
  // Goes through the object's transform; the system binds the tween to the object that transform
  // belongs to, so both overloads stop with it.
  static TweenHandle Move(GameObject& object, const glm::vec3& target, float seconds) {
    return System().Move(object.transform(), target, seconds);
  }
  static TweenHandle MoveY(Transform& transform, float targetY, float seconds) {
    return System().MoveY(transform, targetY, seconds);
  }
  static TweenHandle MoveY(GameObject& object, float targetY, float seconds) {
    return System().MoveY(object.transform(), targetY, seconds);
  }
  static TweenHandle Scale(Transform& transform, const glm::vec3& target, float seconds) {
    return System().Scale(transform, target, seconds);
  }
  // Spreads one factor over x, y and z: 0.3 becomes (0.3, 0.3, 0.3), so an uneven scale has become
  // even by the end.
  static TweenHandle Scale(Transform& transform, float uniformTarget, float seconds) {
    return System().Scale(transform, glm::vec3(uniformTarget), seconds);
  }
  static TweenHandle Scale(GameObject& object, const glm::vec3& target, float seconds) {
    return System().Scale(object.transform(), target, seconds);
  }
  static TweenHandle LocalRotate(Transform& transform, const glm::vec3& targetDegrees, float seconds) {
    return System().LocalRotate(transform, targetDegrees, seconds);
  }
  static TweenHandle LocalRotate(GameObject& object, const glm::vec3& targetDegrees, float seconds) {
    return System().LocalRotate(object.transform(), targetDegrees, seconds);
  }
  // Both functions are moved on to the system, which throws std::invalid_argument if either is
  // empty.
  static TweenHandle Alpha(const EngineObject& owner, std::function<float()> getAlpha,
                           std::function<void(float)> setAlpha, float target, float seconds) {
    return System().Alpha(owner, std::move(getAlpha), std::move(setAlpha), target, seconds);
  }
  static TweenHandle Value(float from, float to, float seconds, std::function<void(float)> onValue) {
    return System().Value(from, to, seconds, std::move(onValue));
  }
  static void CancelAll() { System().CancelAll(); }
  static int CancelTweensOf(const EngineObject& owner) { return System().CancelTweensOf(owner); }

  // Looked up per call: once another World is current, new tweens go to its system, while older
  // handles still refer to the one that made them.
  static TweenSystem& System() { return World::Current().GetSystem<TweenSystem>(); }
};

}  // namespace engine
