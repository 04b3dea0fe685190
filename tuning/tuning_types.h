#pragma once
#include "engine/core/type_registry.h"

namespace tuning {

// Registers Tweak and Tweak2 with their scene fields and the methods the panels' controls call
// (OnValueChanged, ToggleVisibility).
void RegisterTuningTypes(engine::TypeRegistry& registry);

}  // namespace tuning
