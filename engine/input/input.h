#pragma once
// Touch and pointer input as the game reads it: the touches of this frame and the horizontal
// pointer axis "Mouse X". A provider (SDL events, a script for tests and bots) fills the state
// once per frame, at the frame's start; game code only reads it, through the Input functions.
//
// Touch positions are in pixels of the window's drawable (the render system's screen size, which
// camera conversions use) with (0, 0) at the bottom-left, y up. "Mouse X" is the
// horizontal pointer movement of this frame, scaled like a phone drag (positive to the right).
// With multi-touch off only the first finger is reported.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.h"

namespace engine {

class InputRecorder;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};       // pixels, bottom-left origin
  glm::vec2 deltaPosition{0.0f};  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

// What one frame of input holds.
struct InputFrame {
  std::vector<Touch> touches;
  float mouseX = 0.0f;  // the "Mouse X" axis
  // The back key went down in this step: Escape on a keyboard, a phone's back button. Not part of
  // a replay's input (it pauses; it never steers).
  bool backPressed = false;
};

// Source of input frames. Poll is called once at the start of every frame.
class InputProvider {
 public:
  virtual ~InputProvider() = default;
  virtual void Poll(InputFrame& frame, const Time& time) = 0;
};

class InputSystem : public WorldSystem {
 public:
  explicit InputSystem(World& world);
  ~InputSystem() override;

  void SetProvider(std::unique_ptr<InputProvider> provider);
  InputProvider* provider() const { return provider_.get(); }
  // Every step's input, as the provider gave it (before the filters), goes to the recorder too
  // (--record). A provider set later is recorded as well.
  void SetRecorder(std::unique_ptr<InputRecorder> recorder);
  InputRecorder* recorder() const { return recorder_.get(); }

  int touchCount() const { return static_cast<int>(frame_.touches.size()); }
  // Throws std::out_of_range when there is no touch `index` this frame.
  const Touch& GetTouch(int index) const;
  // Known axes: "Mouse X". Unknown names throw std::invalid_argument naming the axis.
  float GetAxis(std::string_view axisName) const;
  bool backPressed() const { return frame_.backPressed; }
  bool multiTouchEnabled = true;

  const InputFrame& frame() const { return frame_; }
  void OnFrameStart() override;

  // Filters see each frame after the provider filled it and multi-touch was applied, before game
  // code reads it; they run in the order added. The UI uses one to keep the touches that press its
  // controls away from the game.
  using FrameFilter = std::function<void(InputFrame&)>;
  void AddFrameFilter(FrameFilter filter) { filters_.push_back(std::move(filter)); }

 private:
  World& world_;
  std::unique_ptr<InputProvider> provider_;
  std::unique_ptr<InputRecorder> recorder_;
  InputFrame frame_;
  std::vector<FrameFilter> filters_;
};

// The current world's input, for game code: `engine::Input().touchCount()`.
inline InputSystem& Input() { return World::Current().GetSystem<InputSystem>(); }

}  // namespace engine
