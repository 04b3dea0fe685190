#pragma once
#include <vector>

#include "engine/core/type_registry.h"

namespace authoring {

// Registers the level-authoring components (the row layouts, the two-colour cylinder, the
// obstacle rods, the decorations and the placeholders) with their fields and their operations as
// named methods, so the authoring tool can run them by name. Registers TriggerData too when the
// runner has not (programs that register only these types still read and write rods).
void RegisterAuthoringTypes(engine::TypeRegistry& registry);

// One layout operation the authoring tool offers: a registered method of a registered type.
struct AuthoringOperation {
  const char* type;       // registered component type name
  const char* operation;  // registered method name
  const char* summary;    // one line for the tool's list
};

// Every operation, in the order the tool lists them.
const std::vector<AuthoringOperation>& AuthoringOperations();

}  // namespace authoring
