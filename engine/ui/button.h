#pragma once
// A push button. A tap calls the method bound in the scene (`onClickTarget`, `onClickMethod`:
// a component and one of its registered methods), then the `onClick` handlers added by code.
// The label is drawn centred in the button's rectangle; a background comes from an Image on the
// same object.

#include <string>

#include "engine/core/color.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  std::string label;
  float fontSize = 60.0f;  // reference pixels
  Color labelColor = Color::White();
  bool bold = true;
  Handle<Component> onClickTarget;
  std::string onClickMethod;
  Event<> onClick;

  // What a tap does. A bound method that cannot be called throws (the UI logs it and goes on).
  void Click();

  void Awake() override;  // logs a binding that cannot be called

 protected:
  void OnTap() override { Click(); }
};

}  // namespace engine
