#pragma once
// Calls bound in scene files: a control names a component and one of its registered methods
// ("onClickTarget": the GameManager, "onClickMethod": "Retry"); the type registry finds the method.

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {

// Calls `method` of `target`. Nothing happens when `method` is empty. Throws std::runtime_error
// naming `control` and `binding` (the field pair) when the target is missing, its type is not
// registered or has no such method.
void CallBoundMethod(const Component& control, const char* binding, const Handle<Component>& target, const std::string& method);

}  // namespace engine
