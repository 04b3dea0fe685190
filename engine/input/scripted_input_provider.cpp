/*
 * Turns scripted strokes, pushed finger states and axis values into the touches and "Mouse X" of
 * one frame per Poll. The scripting calls append to strokes_ and axisSpans_, the immediate ones
 * change heldFingers_ and pendingMouseX_. Poll first gathers one wish per finger, from strokes
 * that are down, then waiting strokes, then immediate fingers. It then compares the wishes with
 * active_, the fingers left down by the last frame, and takes each touch's phase from the
 * difference. Stroke states and pending values advance with each Poll, so it is meant to run once
 * per frame.
 */
#include "engine/input/scripted_input_provider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Frame times are sums of float deltas: a press scripted at 1.0 s must not slip a frame because
// sixty steps of 1/60 add up to 0.9999999.
constexpr double kTimeTolerance = 1e-6;

// Frame numbers are whole and compare exactly as doubles, so only the seconds clock gets the
// tolerance.
double Now(ScriptedInputProvider::Clock clock, const Time& time) {
  return clock == ScriptedInputProvider::Clock::Seconds ? time.unscaledTime + kTimeTolerance
                                                        : static_cast<double>(time.frameCount);
}

void CheckTime(double value, const char* what) {
  // NaN would pass a plain "below 0" test, hence isfinite. Callers check before they store
  // anything, so a rejected time leaves the script unchanged.
  if (!std::isfinite(value) || value < 0.0)
    throw std::invalid_argument(std::string("Scripted input: ") + what + " " + std::to_string(value) +
                                " must be a time of 0 or more");
}

}  // namespace

// ---------------------------------------------------------------- script building

ScriptedInputProvider::Stroke ScriptedInputProvider::Press(glm::vec2 position, double seconds, int fingerId) {
  return AddStroke(position, seconds, Clock::Seconds, fingerId);
}

ScriptedInputProvider::Stroke ScriptedInputProvider::PressAtFrame(glm::vec2 position, long long frame, int fingerId) {
  return AddStroke(position, static_cast<double>(frame), Clock::Frames, fingerId);
}

ScriptedInputProvider::Stroke ScriptedInputProvider::AddStroke(glm::vec2 position, double at, Clock clock,
                                                               int fingerId) {
  CheckTime(at, "press time");
  // Searches from the newest stroke back and stops at the finger's latest one; earlier ones were
  // checked when that one was added.
  for (auto it = strokes_.rbegin(); it != strokes_.rend(); ++it) {
    if (it->fingerId != fingerId) continue;
    const std::string finger = "finger " + std::to_string(fingerId);
    if (!it->released)
      throw std::invalid_argument("Scripted input: " + finger + " is pressed at " + std::to_string(at) +
                                  " while its previous stroke is never released");
    // Times on different clocks cannot be compared, so the order is checked within one clock only.
    // Equal times pass: released at 2.0 and pressed again at 2.0 gives Ended in one frame and
    // Began in the next.
    if (it->clock == clock && it->keyframes.back().at > at)
      throw std::invalid_argument("Scripted input: " + finger + " is pressed at " + std::to_string(at) +
                                  " before its previous stroke is released at " +
                                  std::to_string(it->keyframes.back().at));
    break;
  }
  // The press itself is the first keyframe, so keyframes is never empty and front() and back() are
  // valid everywhere below.
  strokes_.push_back({fingerId, clock, {{at, position}}});
  // The handle keeps an index, not a pointer, because a later push_back may move the strokes in
  // memory.
  return Stroke(*this, strokes_.size() - 1);
}

ScriptedInputProvider::Stroke& ScriptedInputProvider::Stroke::DragTo(glm::vec2 position, double duration) {
  CheckTime(duration, "drag duration");
  ScriptedStroke& stroke = provider_->strokes_[index_];
  if (stroke.released) throw std::invalid_argument("Scripted input: a released stroke cannot move on");
  // Times add up along the stroke: a press at 1.0 with a drag of 0.5 ends at 1.5. A duration of 0
  // makes a jump to the new position.
  stroke.keyframes.push_back({stroke.keyframes.back().at + duration, position});
  return *this;
}

ScriptedInputProvider::Stroke& ScriptedInputProvider::Stroke::Hold(double duration) {
  return DragTo(provider_->strokes_[index_].keyframes.back().position, duration);
}

// Sets no time of its own: Poll takes the last keyframe's time as the moment of release.
void ScriptedInputProvider::Stroke::Release() { provider_->strokes_[index_].released = true; }

void ScriptedInputProvider::MouseX(float value, double fromSeconds, double toSeconds) {
  CheckTime(fromSeconds, "Mouse X start");
  CheckTime(toSeconds, "Mouse X end");
  axisSpans_.push_back({Clock::Seconds, fromSeconds, toSeconds, value});
}

void ScriptedInputProvider::MouseXFrames(float value, long long firstFrame, long long lastFrame) {
  CheckTime(static_cast<double>(firstFrame), "Mouse X first frame");
  CheckTime(static_cast<double>(lastFrame), "Mouse X last frame");
  axisSpans_.push_back({Clock::Frames, static_cast<double>(firstFrame), static_cast<double>(lastFrame), value});
}

// ---------------------------------------------------------------- immediate mode

void ScriptedInputProvider::HoldTouch(glm::vec2 position, int fingerId) {
  if (HeldFinger* finger = FindHeld(fingerId)) {
    finger->position = position;
    // Holding again before the next Poll undoes a release, and the finger goes on without an
    // Ended.
    finger->held = true;
  } else {
    heldFingers_.push_back({fingerId, position, true, false});
  }
}

void ScriptedInputProvider::ReleaseTouch(int fingerId) {
  HeldFinger* finger = FindHeld(fingerId);
  if (!finger || !finger->held) return;
  finger->held = false;
  // Not in active_ means no frame has shown this finger yet. The flag makes the next Poll report
  // it down once; the Poll after that finds it active and ends it.
  if (!FindActive(fingerId)) finger->tapPending = true;
}

void ScriptedInputProvider::AddMouseX(float value) { pendingMouseX_ += value; }

// A stroke that is never released never reaches Done, so it keeps this false for good once added.
bool ScriptedInputProvider::IsIdle() const {
  for (const ScriptedStroke& stroke : strokes_)
    if (stroke.state != ScriptedStroke::State::Done) return false;
  return heldFingers_.empty() && active_.empty();
}

// ---------------------------------------------------------------- polling

glm::vec2 ScriptedInputProvider::PositionAt(const ScriptedStroke& stroke, double now) {
  const auto& keys = stroke.keyframes;
  if (now <= keys.front().at) return keys.front().position;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (now < keys[i].at) {
      // Here now is at or past the previous keyframe and before this one, so span is above 0 even
      // when other keyframes share a time. From x 540 at 1.0 to x 740 at 1.5, now 1.25 gives t 0.5
      // and x 640.
      const double span = keys[i].at - keys[i - 1].at;
      const float t = static_cast<float>((now - keys[i - 1].at) / span);
      return keys[i - 1].position + (keys[i].position - keys[i - 1].position) * t;
    }
  }
  return keys.back().position;
}

ScriptedInputProvider::ActiveFinger* ScriptedInputProvider::FindActive(int fingerId) {
  for (ActiveFinger& finger : active_)
    if (finger.fingerId == fingerId) return &finger;
  return nullptr;
}

ScriptedInputProvider::HeldFinger* ScriptedInputProvider::FindHeld(int fingerId) {
  for (HeldFinger& finger : heldFingers_)
    if (finger.fingerId == fingerId) return &finger;
  return nullptr;
}

// Keeps one wish per finger, the latest replacing an earlier one; the order of the calls in Poll
// therefore decides who wins.
void ScriptedInputProvider::Want(int fingerId, bool down, glm::vec2 position) {
  for (FingerWish& wish : wishes_)
    if (wish.fingerId == fingerId) {
      wish = {fingerId, down, position};
      return;
    }
  wishes_.push_back({fingerId, down, position});
}

void ScriptedInputProvider::Poll(InputFrame& frame, const Time& time) {
  using State = ScriptedStroke::State;
  wishes_.clear();

  // Strokes that are down move on or end; only then may a waiting stroke of the same finger
  // start, and not in the frame its predecessor ends.
  for (ScriptedStroke& stroke : strokes_) {
    if (stroke.state != State::Down) continue;
    const double now = Now(stroke.clock, time);
    if (stroke.released && now >= stroke.keyframes.back().at) {
      Want(stroke.fingerId, false, stroke.keyframes.back().position);
      stroke.state = State::Done;
    } else {
      Want(stroke.fingerId, true, PositionAt(stroke, now));
    }
  }
  for (ScriptedStroke& stroke : strokes_) {
    if (stroke.state != State::Waiting) continue;
    const double now = Now(stroke.clock, time);
    if (now < stroke.keyframes.front().at) continue;
    bool fingerBusy = false;
    // Also sees strokes started earlier in this loop, so at most one stroke per finger starts in a
    // frame. A stroke kept waiting starts where its timeline has got to by then, not at its press
    // position.
    for (const FingerWish& wish : wishes_) fingerBusy = fingerBusy || wish.fingerId == stroke.fingerId;
    if (fingerBusy) continue;
    // Even a stroke whose release has passed too starts here; it ends in the next frame.
    Want(stroke.fingerId, true, PositionAt(stroke, std::min(now, stroke.keyframes.back().at)));
    stroke.state = State::Down;
  }

  for (HeldFinger& finger : heldFingers_) {
    if (finger.held || finger.tapPending) {
      Want(finger.fingerId, true, finger.position);
      finger.tapPending = false;
    } else if (FindActive(finger.fingerId)) {
      Want(finger.fingerId, false, finger.position);
    }
  }

  // Fingers already down, in press order, then the new ones.
  for (ActiveFinger& finger : active_) {
    Touch touch;
    touch.fingerId = finger.fingerId;
    touch.position = finger.position;
    touch.phase = TouchPhase::Stationary;
    for (const FingerWish& wish : wishes_) {
      if (wish.fingerId != finger.fingerId) continue;
      // Uses the position of the last frame, so finger.position may be updated only after the
      // wishes are compared.
      touch.deltaPosition = wish.position - finger.position;
      touch.position = wish.position;
      touch.phase = !wish.down ? TouchPhase::Ended
                               : (wish.position != finger.position ? TouchPhase::Moved : TouchPhase::Stationary);
    }
    finger.position = touch.position;
    frame.touches.push_back(touch);
  }
  std::erase_if(active_, [&frame](const ActiveFinger& finger) {
    for (const Touch& touch : frame.touches)
      if (touch.fingerId == finger.fingerId) return touch.phase == TouchPhase::Ended;
    return false;
  });
  // A finger's wish is unique, so one that ended this frame has no wish to go down again.
  for (const FingerWish& wish : wishes_) {
    if (!wish.down || FindActive(wish.fingerId)) continue;
    Touch touch;
    touch.fingerId = wish.fingerId;
    touch.position = wish.position;
    touch.phase = TouchPhase::Began;
    frame.touches.push_back(touch);
    // Added at the end, which keeps active_ in press order for the next frame.
    active_.push_back({wish.fingerId, wish.position});
  }

  // A released finger is forgotten once its Ended frame has passed.
  std::erase_if(heldFingers_, [this](const HeldFinger& finger) {
    // Runs after active_ is updated: a tap that has just begun is active by now and stays until
    // its Ended is reported.
    return !finger.held && !finger.tapPending && !FindActive(finger.fingerId);
  });

  float mouseX = pendingMouseX_;
  pendingMouseX_ = 0.0f;
  for (const AxisSpan& span : axisSpans_) {
    const double now = Now(span.clock, time);
    // With the end excluded, spans 1 to 2 and 2 to 3 seconds do not both count at 2.0. Frames 10
    // to 20 count 11 times.
    if (now >= span.from && (span.clock == Clock::Seconds ? now < span.to : now <= span.to)) mouseX += span.value;
  }
  if (mouseXPerPixel_ != 0.0f && !frame.touches.empty()) mouseX += frame.touches.front().deltaPosition.x * mouseXPerPixel_;
  // Added to what the frame already holds, as backPressed is below, rather than replacing it.
  frame.mouseX += mouseX;
  frame.backPressed = frame.backPressed || backPending_;
  backPending_ = false;
}

}  // namespace engine
