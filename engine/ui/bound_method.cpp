/*
 * Looks up a scene-bound method by name and calls it or reports why it cannot. Checking and
 * calling share `Resolve`, so a problem logged at wake-up reads the same as the one thrown by a
 * later call.
 */
#include "engine/ui/bound_method.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {
// Returns null and fills `problem` at the first failing stage: target, type, then method. The
// result points into the registry's entry, not to a copy.
const std::function<void(Component&)>* Resolve(const Handle<Component>& target, const std::string& method, std::string& problem) {
  Component* component = target.get();
  if (!component) {
    problem = "the target component is missing";
    return nullptr;
  }
  const TypeInfo* type = TypeRegistry::Global().FindFor(*component);
  if (!type) {
    problem = "the target's type is not registered";
    return nullptr;
  }
  auto found = type->methods.find(method);
  if (found == type->methods.end()) {
    problem = type->name + " has no method of that name";
    return nullptr;
  }
  return &found->second;
}

// Builds the prefix of a message, such as 'Play' on-click "Retry": followed by the problem.
std::string Where(const Component& control, const char* binding, const std::string& method) {
  return "'" + control.name() + "' " + binding + " \"" + method + "\": ";
}
}  // namespace

std::string BoundMethodProblem(const Component& control, const char* binding, const Handle<Component>& target,
                               const std::string& method) {
  if (method.empty()) return {};
  std::string problem;
  if (Resolve(target, method, problem)) return {};
  return Where(control, binding, method) + problem;
}

void CallBoundMethod(const Component& control, const char* binding, const Handle<Component>& target, const std::string& method) {
  if (method.empty()) return;
  std::string problem;
  const auto* call = Resolve(target, method, problem);
  // The binding is resolved anew at each call, so a target lost since the wake-up check ends here
  // and not in the dereference below.
  if (!call) throw std::runtime_error(Where(control, binding, method) + problem);
  (*call)(*target.get());
}

void CheckBoundMethod(const Component& control, const char* binding, const Handle<Component>& target, const std::string& method) {
  if (std::string problem = BoundMethodProblem(control, binding, target, method); !problem.empty()) Log(problem);
}

}  // namespace engine
