#pragma once
// Base of the controls a touch can work: buttons, toggles, input fields. The UISystem decides
// what a touch does (see ui_system.h): a touch that begins on a control presses it, and a release
// over the same control is a tap, handed to OnTap. A control that is not interactable still takes
// the touches on it but does nothing with them.

#include "engine/core/component.h"

namespace engine {

class Selectable : public Component {
 public:
  Selectable() = default;
  Selectable(const Selectable& other) : Component(other), interactable(other.interactable) {}

  bool interactable = true;

  // A touch pressed this control and is still over it (drawn darker).
  bool isPressed() const { return pressed_; }

 protected:
  friend class UISystem;
  // A completed tap, in the input step of the frame.
  virtual void OnTap() = 0;

 private:
  bool pressed_ = false;
};

}  // namespace engine
