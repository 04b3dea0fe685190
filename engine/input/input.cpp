/*
 * Builds one input frame per step in OnFrameStart, from the provider through the recorder, the
 * multi-touch limit and the filters, and answers the game's touch and axis queries from that
 * frame.
 */
#include "engine/input/input.h"

#include <stdexcept>
#include <string>

#include "engine/input/input_recording.h"

namespace engine {

InputSystem::InputSystem(World& world) : world_(world) {}
InputSystem::~InputSystem() = default;

void InputSystem::SetProvider(std::unique_ptr<InputProvider> provider) { provider_ = std::move(provider); }

void InputSystem::SetRecorder(std::unique_ptr<InputRecorder> recorder) { recorder_ = std::move(recorder); }

void InputSystem::OnFrameStart() {
  frame_.touches.clear();
  frame_.mouseX = 0.0f;
  frame_.backPressed = false;
  if (provider_) provider_->Poll(frame_, world_.time());
  // Recorded ahead of the limit and filters because playback re-enters at Poll and passes through
  // both again.
  if (recorder_) recorder_->Record(world_.time().frameCount, frame_);
  if (!multiTouchEnabled && frame_.touches.size() > 1) frame_.touches.resize(1);
  for (auto& filter : filters_) filter(frame_);
}

const Touch& InputSystem::GetTouch(int index) const {
  // Checked while still signed: cast to std::size_t, -1 would become a huge index.
  if (index < 0 || index >= touchCount())
    throw std::out_of_range("GetTouch(" + std::to_string(index) + "): there are " + std::to_string(touchCount()) +
                            " touches this frame");
  return frame_.touches[static_cast<std::size_t>(index)];
}

float InputSystem::GetAxis(std::string_view axisName) const {
  if (axisName == "Mouse X") return frame_.mouseX;
  throw std::invalid_argument("Unknown input axis \"" + std::string(axisName) + "\"");
}

}  // namespace engine
