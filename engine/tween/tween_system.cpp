/*
 * Runs tweens as records in one list, stepped once per frame. The creating methods fill a record
 * and pass it to `Add`, which numbers it and returns a handle holding that number; the handle
 * searches the list again at each use. `OnAfterLateUpdate` calls `Step` on the live records, which
 * reads the start, applies the eased value and runs the callbacks. Ending a tween only flags its
 * record; `RemoveEnded` erases flagged ones, and must wait while `stepping_` is set because a
 * callback may belong to a record being stepped.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

// One record type serves every kind, and `kind` decides which fields count: the vectors for Move
// and Scale, the rotations for LocalRotate, the floats for MoveY, Property and Value. The list
// holds records by pointer, so their addresses survive its growth.
struct TweenRecord {
  enum class Kind { Move, MoveY, Scale, LocalRotate, Property, Value };

  std::uint64_t id = 0;
  Kind kind = Kind::Value;
  bool owned = false;
  HandleTable::Id owner{};
  Transform* transform = nullptr;  // only touched after the owner was found alive

  glm::vec3 startVector{0.0f}, endVector{0.0f};
  glm::quat startRotation{1, 0, 0, 0}, endRotation{1, 0, 0, 0};
  float startValue = 0.0f, endValue = 0.0f;
  std::function<float()> getter;
  std::function<void(float)> setter;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;

  Ease ease = kDefaultEase;
  float duration = 0.0f;
  float delayLeft = 0.0f;
  // Counts only time after the delay, so `duration` does not include the delay.
  float elapsed = 0.0f;
  bool ignoreTimeScale = false;
  bool started = false;
  bool ended = false;
  bool cancelled = false;  // Kill or a cancel: the completion must not run, even mid-step

  // An unowned record is never gone. An owned one is looked up by id, so no pointer to a freed
  // owner is followed.
  bool OwnerGone() const { return owned && HandleTable::Resolve(owner) == nullptr; }
};

namespace {

// Durations and delays come from scene values and sums like `time - 0.1`; a negative or
// non-number one is reported and treated as 0 so the tween still ends (and its completion runs).
float CheckedSeconds(float seconds, const char* what) {
  // The comparison is false for a NaN, and `isfinite` turns away infinity, which would otherwise
  // make a tween that never ends.
  if (seconds >= 0.0f && std::isfinite(seconds)) return seconds;
  Log(std::string("Tween ") + what + " of " + std::to_string(seconds) + " s is not a time; using 0");
  return 0.0f;
}

// Runs once per tween, from its first moving step, so a delayed tween starts from where its target
// is by then, not from where it was at creation.
void ReadStart(TweenRecord& record) {
  using Kind = TweenRecord::Kind;
  switch (record.kind) {
    case Kind::Move: record.startVector = record.transform->position(); break;
    case Kind::MoveY: record.startValue = record.transform->position().y; break;
    case Kind::Scale: record.startVector = record.transform->localScale(); break;
    case Kind::LocalRotate: record.startRotation = record.transform->localRotation(); break;
    case Kind::Property: record.startValue = record.getter(); break;
    case Kind::Value: break;  // given at creation
  }
}

// At the end (fraction exactly 1) the mix formulas give the end value itself.
void Apply(TweenRecord& record, float fraction, bool atEnd) {
  using Kind = TweenRecord::Kind;
  // From 10 to 20, a fraction of 0.25 gives 12.5 and an overshooting 1.1 gives 21. At the end `b`
  // is returned directly, since the float sum may round to something beside it.
  const auto mix = [&](float a, float b) { return atEnd ? b : a + (b - a) * fraction; };
  switch (record.kind) {
    case Kind::Move:
      record.transform->SetPosition(atEnd ? record.endVector
                                          : record.startVector + (record.endVector - record.startVector) * fraction);
      break;
    case Kind::MoveY: {
      // Read afresh at each step, so changes others made to x and z since the last one are written
      // back unchanged.
      glm::vec3 position = record.transform->position();
      position.y = mix(record.startValue, record.endValue);
      record.transform->SetPosition(position);
      break;
    }
    case Kind::Scale:
      record.transform->SetLocalScale(atEnd ? record.endVector
                                            : record.startVector + (record.endVector - record.startVector) * fraction);
      break;
    case Kind::LocalRotate:
      // glm::slerp takes the shorter arc; fractions outside 0..1 (overshooting eases) extrapolate.
      record.transform->SetLocalRotation(
          atEnd ? record.endRotation : glm::normalize(glm::slerp(record.startRotation, record.endRotation, fraction)));
      break;
    case Kind::Property:
    case Kind::Value: record.setter(mix(record.startValue, record.endValue)); break;
  }
}

// Skips an empty function, and logs whatever a callback throws so that the loop over the other
// records goes on.
void RunCallback(const std::function<void()>& callback, const char* name) {
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& error) {
    Log(std::string(error.what()) + " (in a tween's " + name + ")");
  } catch (...) {
    Log(std::string("unknown error (in a tween's ") + name + ")");
  }
}

}  // namespace

// ---------------------------------------------------------------- handle

TweenRecord* TweenHandle::Find() const {
  // A default-constructed handle has no system, which turns its setters and `Kill` into no-ops.
  if (!system_) return nullptr;
  // Newest first: a handle is mostly used right after its tween was made.
  for (auto it = system_->records_.rbegin(); it != system_->records_.rend(); ++it)
    if ((*it)->id == id_) return (*it)->ended ? nullptr : it->get();
  // The record has been erased. Ids only count up, so an old handle cannot hit a newer tween.
  return nullptr;
}

// Also works on a running tween: the next step applies the new curve at the progress already
// reached, so the value may jump.
TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (TweenRecord* record = Find()) record->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  // Ignored once the start value has been read, because the tween is already moving by then.
  if (TweenRecord* record = Find(); record && !record->started) record->delayLeft = CheckedSeconds(seconds, "delay");
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (TweenRecord* record = Find()) record->onComplete = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
  if (TweenRecord* record = Find()) record->onUpdate = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
  if (TweenRecord* record = Find()) record->ignoreTimeScale = ignore;
  return *this;
}

TweenHandle& TweenHandle::SetOwner(const EngineObject& owner) {
  if (TweenRecord* record = Find()) {
    record->owned = true;
    // Only the id is kept, so the tween does not keep its owner alive.
    record->owner = owner.handleId();
  }
  return *this;
}

void TweenHandle::Kill() {
  if (TweenRecord* record = Find()) {
    record->ended = record->cancelled = true;
    // During a step the erasing is left to the end of `OnAfterLateUpdate`; doing it here could
    // destroy the record whose callback is calling and shift the indices of the loop.
    if (!system_->stepping_) system_->RemoveEnded();
  }
}

// The owner is checked too, because a record whose owner was freed is flagged only at the next
// step.
bool TweenHandle::IsActive() const {
  const TweenRecord* record = Find();
  return record && !record->OwnerGone();
}

// ---------------------------------------------------------------- system

TweenSystem::TweenSystem(World& world) : world_(world) {}
// Defined here, where `TweenRecord` is complete: the header only declares it, and destroying the
// list of unique_ptr needs the full type.
TweenSystem::~TweenSystem() = default;

TweenHandle TweenSystem::Add(std::unique_ptr<TweenRecord> record, float seconds) {
  record->id = nextId_++;
  record->duration = CheckedSeconds(seconds, "duration");
  // Taken before the move below, which leaves `record` null.
  const std::uint64_t id = record->id;
  records_.push_back(std::move(record));
  return TweenHandle(this, id);
}

namespace {
// Binding the record to the transform's game object is what makes the raw transform pointer
// usable: each step checks the owner first.
std::unique_ptr<TweenRecord> TransformRecord(TweenRecord::Kind kind, Transform& transform) {
  auto record = std::make_unique<TweenRecord>();
  record->kind = kind;
  record->transform = &transform;
  record->owned = true;
  record->owner = transform.gameObject().handleId();
  return record;
}
}  // namespace

TweenHandle TweenSystem::Move(Transform& transform, const glm::vec3& target, float seconds) {
  auto record = TransformRecord(TweenRecord::Kind::Move, transform);
  // Only the end is stored; the start is left to `ReadStart`.
  record->endVector = target;
  return Add(std::move(record), seconds);
}

TweenHandle TweenSystem::MoveY(Transform& transform, float targetY, float seconds) {
  auto record = TransformRecord(TweenRecord::Kind::MoveY, transform);
  record->endValue = targetY;
  return Add(std::move(record), seconds);
}

TweenHandle TweenSystem::Scale(Transform& transform, const glm::vec3& target, float seconds) {
  auto record = TransformRecord(TweenRecord::Kind::Scale, transform);
  record->endVector = target;
  return Add(std::move(record), seconds);
}

TweenHandle TweenSystem::LocalRotate(Transform& transform, const glm::vec3& targetDegrees, float seconds) {
  auto record = TransformRecord(TweenRecord::Kind::LocalRotate, transform);
  // As a quaternion the target keeps no count of turns: from no rotation, 270 degrees about one
  // axis turns 90 the other way, and 360 does not turn at all.
  record->endRotation = QuatFromEulerDegrees(targetDegrees);
  return Add(std::move(record), seconds);
}

TweenHandle TweenSystem::Alpha(const EngineObject& owner, std::function<float()> getAlpha,
                               std::function<void(float)> setAlpha, float target, float seconds) {
  // Checked here so that the mistake surfaces at the caller; otherwise an empty function would
  // fail only later, inside a step.
  if (!getAlpha || !setAlpha) throw std::invalid_argument("Tween Alpha needs both a getter and a setter");
  auto record = std::make_unique<TweenRecord>();
  record->kind = TweenRecord::Kind::Property;
  record->owned = true;
  record->owner = owner.handleId();
  record->getter = std::move(getAlpha);
  record->setter = std::move(setAlpha);
  record->endValue = target;
  return Add(std::move(record), seconds);
}

// The start is given, so nothing is read later. With no owner, the tween goes on calling `onValue`
// even if an object it captured is gone, unless `SetOwner` is used.
TweenHandle TweenSystem::Value(float from, float to, float seconds, std::function<void(float)> onValue) {
  if (!onValue) throw std::invalid_argument("Tween Value needs a function that takes the value");
  auto record = std::make_unique<TweenRecord>();
  record->kind = TweenRecord::Kind::Value;
  record->startValue = from;
  record->endValue = to;
  record->setter = std::move(onValue);
  return Add(std::move(record), seconds);
}

void TweenSystem::CancelAll() {
  // Records that have already ended are flagged as well, so a call from an update callback in a
  // tween's last step still holds back its completion.
  for (auto& record : records_) record->ended = record->cancelled = true;
  if (!stepping_) RemoveEnded();
}

// Compares ids; transform tweens carry the id of their game object. With three matches, one of
// them already finishing in this step, all three are flagged and 2 is returned.
int TweenSystem::CancelTweensOf(const EngineObject& owner) {
  int stopped = 0;
  for (auto& record : records_)
    if (record->owned && record->owner == owner.handleId()) {
      // A tween finishing in this very step has ended already but has not run its completion yet.
      if (!record->ended) ++stopped;
      record->ended = record->cancelled = true;
    }
  if (!stepping_) RemoveEnded();
  return stopped;
}

// Includes tweens still waiting out their delay.
int TweenSystem::activeCount() const {
  return static_cast<int>(std::count_if(records_.begin(), records_.end(),
                                        [](const auto& record) { return !record->ended && !record->OwnerGone(); }));
}

void TweenSystem::OnAfterLateUpdate() {
  const Time& time = world_.time();
  stepping_ = true;
  // Callbacks may add tweens (appended, stepped next frame) or end any tween (flagged, removed
  // below); the records themselves never move, so the reference stays valid.
  const std::size_t count = records_.size();
  // Goes by index up to the count taken beforehand: a callback that adds a tween may reallocate
  // the list, which would invalidate iterators.
  for (std::size_t i = 0; i < count; ++i) {
    TweenRecord& record = *records_[i];
    if (record.ended) continue;
    // Must come before `Step`, which uses the transform or calls the setter without asking about
    // the owner.
    if (record.OwnerGone()) {
      record.ended = true;
      continue;
    }
    Step(record, record.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
  }
  stepping_ = false;
  RemoveEnded();
}

void TweenSystem::Step(TweenRecord& record, float deltaSeconds) {
  float advance = deltaSeconds;
  if (record.delayLeft > 0.0f) {
    record.delayLeft -= advance;
    if (record.delayLeft > 0.0f) return;
    // With 0.01 s of delay left and a frame of 0.016 s, `delayLeft` becomes -0.006 and the tween
    // advances by 0.006 s, so no time is lost to frame boundaries.
    advance = -record.delayLeft;  // the part of this frame after the delay
    record.delayLeft = 0.0f;
  }
  try {
    if (!record.started) {
      ReadStart(record);
      record.started = true;
    }
    record.elapsed += advance;
    const bool atEnd = record.elapsed >= record.duration;
    // At 0.125 s of 0.5 s the progress is 0.25. A duration of 0 is at its end on the first step,
    // so the division is not reached.
    const float fraction = atEnd ? 1.0f : Evaluate(record.ease, record.elapsed / record.duration);
    Apply(record, fraction, atEnd);
    if (atEnd) record.ended = true;  // before the callbacks, so they see it as over
  } catch (const std::exception& error) {
    // A getter or setter that throws would likely do so every frame, so the tween ends here,
    // without either callback.
    record.ended = true;
    Log(std::string(error.what()) + " (in a tween's value setter)");
    return;
  }
  RunCallback(record.onUpdate, "update callback");
  // Tests the time rather than `ended`, which a cancel sets too. The owner is checked again
  // because the update callback may have freed it.
  if (record.elapsed >= record.duration && !record.cancelled && !record.OwnerGone()) {
    // Copied out: the callback may cancel tweens, which leaves the record in place but ended.
    const std::function<void()> onComplete = std::move(record.onComplete);
    RunCallback(onComplete, "completion");
  }
}

// Keeps the order of the remaining records, so tweens step in the order they were made.
void TweenSystem::RemoveEnded() {
  std::erase_if(records_, [](const std::unique_ptr<TweenRecord>& record) { return record->ended; });
}

}  // namespace engine
