/*
 * Checks a button's binding on waking; on a click, a throwing bound method keeps `onClick` from
 * being raised.
 */
#include "engine/ui/button.h"

#include "engine/ui/bound_method.h"

namespace engine {

void Button::Awake() { CheckBoundMethod(*this, "on-click", onClickTarget, onClickMethod); }

void Button::Click() {
  CallBoundMethod(*this, "on-click", onClickTarget, onClickMethod);
  onClick.Raise();
}

}  // namespace engine
