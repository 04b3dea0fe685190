#pragma once
// An on/off switch drawn as a check box at the left of its rectangle (its label is a Text beside
// it). A tap flips it. Every change through SetIsOn (a tap is one) calls the method bound in the
// scene (`onValueChangedTarget`, `onValueChangedMethod`), then the `onValueChanged` handlers with
// the new state; writing `isOn` directly or SetIsOnWithoutNotify tells nobody.

#include <string>

#include "engine/core/color.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/ui/selectable.h"

namespace engine {

class Toggle : public Selectable {
 public:
  bool isOn = false;
  Color boxColor = Color::White();
  Color checkColor{0.15f, 0.62f, 0.30f, 1.0f};
  Handle<Component> onValueChangedTarget;
  std::string onValueChangedMethod;
  Event<bool> onValueChanged;

  // Sets the state; when it changes, notifies as above.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { isOn = on; }

  void Awake() override;  // logs a binding that cannot be called

 protected:
  void OnTap() override { SetIsOn(!isOn); }
};

}  // namespace engine
