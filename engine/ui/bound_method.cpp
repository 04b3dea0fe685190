#include "engine/ui/bound_method.h"

#include <stdexcept>

#include "engine/core/type_registry.h"

namespace engine {

void CallBoundMethod(const Component& control, const char* binding, const Handle<Component>& target, const std::string& method) {
  if (method.empty()) return;
  const std::string where = "'" + control.name() + "' " + binding + " \"" + method + "\"";
  Component* component = target.get();
  if (!component) throw std::runtime_error(where + ": the target component is missing");
  const TypeInfo* type = TypeRegistry::Global().FindFor(*component);
  if (!type) throw std::runtime_error(where + ": the target's type is not registered");
  auto found = type->methods.find(method);
  if (found == type->methods.end()) throw std::runtime_error(where + ": " + type->name + " has no method of that name");
  found->second(*component);
}

}  // namespace engine
