/*
 * Changes a toggle's state and notifies listeners only on a real change.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/bound_method.h"

namespace engine {

void Toggle::Awake() { CheckBoundMethod(*this, "on-value-changed", onValueChangedTarget, onValueChangedMethod); }

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  // Stored before notifying, so listeners that read isOn see the new state.
  isOn = on;
  CallBoundMethod(*this, "on-value-changed", onValueChangedTarget, onValueChangedMethod);
  onValueChanged.Raise(isOn);
}

}  // namespace engine
