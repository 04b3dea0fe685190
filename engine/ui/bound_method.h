#pragma once
// Calls bound in scene files: a control names a component and one of its registered methods
// ("onClickTarget": the GameManager, "onClickMethod": "Retry"); the type registry finds the method.

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {

// What keeps the binding from being called ("" when it can be, or when `method` is empty): the
// target is missing, its type is not registered or has no such method. Names `control` and
// `binding` (the field pair).
std::string BoundMethodProblem(const Component& control, const char* binding, const Handle<Component>& target,
                               const std::string& method);
// Calls `method` of `target`; nothing when `method` is empty. Throws std::runtime_error with the
// problem when it cannot be called.
void CallBoundMethod(const Component& control, const char* binding, const Handle<Component>& target, const std::string& method);
// Logs the problem of a binding, if it has one (controls check their bindings when they wake).
void CheckBoundMethod(const Component& control, const char* binding, const Handle<Component>& target, const std::string& method);

}  // namespace engine
