#pragma once
// The tween service of a World: values that move from a start to an end over a time, one step
// per frame, after every LateUpdate (see World's frame order).
//
// Timing: each frame's tween step advances every tween by the frame's scaled delta time (or the
// unscaled one, for a tween set to ignore the time scale), the frame a tween is created in
// included. A delay passes first; the start value is read when the delay is over, at the first
// step that moves the tween. At the step that reaches the duration the end value is set exactly,
// the update callback runs, then the completion callback, once. A tween made during the tween step
// (from a callback) takes its first step in the next frame.
//
// Lifetime: a tween bound to an owner (the object whose transform it moves, or the owner given to
// an alpha or value tween) stops silently, without its completion, once the owner is freed.
// CancelAll stops every tween without running a completion. An exception escaping a callback or a
// setter is logged and ends that tween only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "engine/tween/ease.h"

namespace engine {

class TweenSystem;
struct TweenRecord;  // one tween's state, private to the system

// Refers to one tween; the setters configure it and return the handle for chaining:
//   Tween::Move(gem, target, 0.6f).SetEase(Ease::OutQuad).OnComplete([&] { gem.SetActive(false); });
// Once the tween has ended (completed, cancelled, owner gone) the setters do nothing and
// IsActive is false. A handle must not outlive the World of its tween.
class TweenHandle {
 public:
  TweenHandle() = default;

  TweenHandle& SetEase(Ease ease);
  // Seconds to wait before the tween starts moving (scaled like the tween itself).
  TweenHandle& SetDelay(float seconds);
  // Runs once, after the end value is set. Replaces an earlier completion.
  TweenHandle& OnComplete(std::function<void()> callback);
  // Runs after every step that set a value.
  TweenHandle& OnUpdate(std::function<void()> callback);
  // Steps by unscaled time, so the tween runs while the game is paused by the time scale.
  TweenHandle& SetIgnoreTimeScale(bool ignore = true);
  // Binds the tween to `owner`: it stops silently once the owner is freed.
  TweenHandle& SetOwner(const EngineObject& owner);

  // Stops the tween where it is; its completion does not run.
  void Kill();
  bool IsActive() const;

 private:
  friend class TweenSystem;
  TweenHandle(TweenSystem* system, std::uint64_t id) : system_(system), id_(id) {}
  TweenRecord* Find() const;

  TweenSystem* system_ = nullptr;
  std::uint64_t id_ = 0;
};

class TweenSystem : public WorldSystem {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem() override;

  // World position to `target`.
  TweenHandle Move(Transform& transform, const glm::vec3& target, float seconds);
  // World y to `targetY`; x and z are left to whatever else moves them.
  TweenHandle MoveY(Transform& transform, float targetY, float seconds);
  // Local scale to `target`.
  TweenHandle Scale(Transform& transform, const glm::vec3& target, float seconds);
  // Local rotation to the Euler angles `targetDegrees` (order z, x, y), along the shortest arc.
  TweenHandle LocalRotate(Transform& transform, const glm::vec3& targetDegrees, float seconds);
  // An alpha (or any float property) read by `getAlpha` at the start and written by `setAlpha`
  // on every step, bound to `owner` (the text component, or the object carrying the material).
  TweenHandle Alpha(const EngineObject& owner, std::function<float()> getAlpha, std::function<void(float)> setAlpha,
                    float target, float seconds);
  // A value from `from` to `to`, handed to `onValue` on every step. Unowned unless SetOwner.
  TweenHandle Value(float from, float to, float seconds, std::function<void(float)> onValue);

  // Stops every tween; no completion runs.
  void CancelAll();
  // Stops the tweens bound to `owner`; no completion runs. Returns how many were stopped.
  int CancelTweensOf(const EngineObject& owner);
  // Tweens that have not ended yet.
  int activeCount() const;

  void OnAfterLateUpdate() override;

 private:
  friend class TweenHandle;
  TweenHandle Add(std::unique_ptr<TweenRecord> record, float seconds);
  void Step(TweenRecord& record, float deltaSeconds);
  void RemoveEnded();

  World& world_;
  std::vector<std::unique_ptr<TweenRecord>> records_;
  std::uint64_t nextId_ = 1;
  bool stepping_ = false;
};

}  // namespace engine
