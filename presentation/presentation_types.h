#pragma once
#include "engine/core/type_registry.h"

namespace presentation {

// Registers AudioManager (clips, switches, the play operations) and ConfettiBurst.
void RegisterPresentationTypes(engine::TypeRegistry& registry);

}  // namespace presentation
