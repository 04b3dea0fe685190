#pragma once
// Input from a script instead of a device, for tests and the autoplay bot.
//
// A script is a timeline of finger strokes and "Mouse X" values, each on one of two clocks: the
// world's unscaled time in seconds (Time::unscaledTime of the frame being polled) or its frame
// number (Time::frameCount, the first frame is 1).
//   script.Press({540, 400}, 1.0).DragTo({740, 400}, 0.5).Release();      // seconds
//   script.PressAtFrame({540, 400}, 10).Hold(5).Release();                 // frames
//   script.MouseXFrames(3.0f, 10, 20);                                     // frames 10..20
// A bot pushes input frame by frame instead (immediate mode):
//   script.HoldTouch({x, y});  ...  script.ReleaseTouch();  script.AddMouseX(0.4f);
//
// Phases follow a real finger: Began in the first frame a finger is down (at the press time, or
// the first frame after it), then Moved when its position changed since the last frame and
// Stationary when not, then Ended in the first frame at or after its release, at the release
// position; the next frame it is gone. A finger that goes down and up between two frames still
// reports Began, then Ended in the following frame, so no tap is lost. Touches are listed in the
// order their fingers went down. Between keyframes a stroke moves in a straight line.

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/input.h"

namespace engine {

class ScriptedInputProvider : public InputProvider {
 public:
  enum class Clock { Seconds, Frames };

  // Adds to one scripted stroke; durations are in the stroke's clock (seconds or frames).
  class Stroke {
   public:
    // Moves in a straight line to `position`, arriving `duration` after the previous keyframe.
    Stroke& DragTo(glm::vec2 position, double duration);
    // Stays at the current position for `duration`.
    Stroke& Hold(double duration);
    // Lifts the finger at the last keyframe. A stroke that is never released stays down.
    void Release();

   private:
    friend class ScriptedInputProvider;
    Stroke(ScriptedInputProvider& provider, std::size_t index) : provider_(&provider), index_(index) {}
    ScriptedInputProvider* provider_;
    std::size_t index_;
  };

  // A finger goes down at `position` (pixels, bottom-left origin). Strokes of one finger must be
  // scripted in time order and must not overlap: std::invalid_argument says which one does.
  Stroke Press(glm::vec2 position, double seconds, int fingerId = 0);
  Stroke PressAtFrame(glm::vec2 position, long long frame, int fingerId = 0);

  // "Mouse X" holds `value` for seconds in [fromSeconds, toSeconds), or for the frames
  // firstFrame..lastFrame inclusive. Overlapping values add up.
  void MouseX(float value, double fromSeconds, double toSeconds);
  void MouseXFrames(float value, long long firstFrame, long long lastFrame);

  // Immediate mode: the finger is down at `position` from the next frame on, until released.
  // Fingers driven this way should not share an id with scripted strokes; if they do, the
  // immediate state wins.
  void HoldTouch(glm::vec2 position, int fingerId = 0);
  void ReleaseTouch(int fingerId = 0);
  // Added to "Mouse X" of the next frame only.
  void AddMouseX(float value);
  // The back key goes down in the next frame.
  void PressBack() { backPending_ = true; }

  // When non-zero, "Mouse X" also gets the first touch's horizontal movement times `factor`,
  // the way a phone turns a drag into the pointer axis.
  void SetMouseXPerPixel(float factor) { mouseXPerPixel_ = factor; }

  // No scripted stroke is waiting or down and no finger is held in immediate mode.
  bool IsIdle() const;

  void Poll(InputFrame& frame, const Time& time) override;

 private:
  bool backPending_ = false;
  struct Keyframe {
    double at;  // seconds or frame number, by the stroke's clock
    glm::vec2 position;
  };
  struct ScriptedStroke {
    int fingerId;
    Clock clock;
    std::vector<Keyframe> keyframes;
    bool released = false;
    enum class State { Waiting, Down, Done } state = State::Waiting;
  };
  struct AxisSpan {
    Clock clock;
    double from, to;  // to is exclusive for seconds, inclusive for frames
    float value;
  };
  struct HeldFinger {
    int fingerId;
    glm::vec2 position;
    bool held;
    bool tapPending;  // pressed and released before any frame saw it
  };
  struct ActiveFinger {
    int fingerId;
    glm::vec2 position;
  };
  struct FingerWish {
    int fingerId;
    bool down;
    glm::vec2 position;
  };

  Stroke AddStroke(glm::vec2 position, double at, Clock clock, int fingerId);
  static glm::vec2 PositionAt(const ScriptedStroke& stroke, double now);
  void Want(int fingerId, bool down, glm::vec2 position);
  ActiveFinger* FindActive(int fingerId);
  HeldFinger* FindHeld(int fingerId);

  std::vector<ScriptedStroke> strokes_;
  std::vector<AxisSpan> axisSpans_;
  std::vector<HeldFinger> heldFingers_;
  std::vector<ActiveFinger> active_;  // fingers down as of the last frame, in press order
  std::vector<FingerWish> wishes_;   // this poll's wanted state per finger (kept to reuse storage)
  float pendingMouseX_ = 0.0f;
  float mouseXPerPixel_ = 0.0f;
};

}  // namespace engine
