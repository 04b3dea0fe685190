#pragma once
#include "engine/core/type_registry.h"

namespace presentation {

// Registers AudioManager (clips, switches, the play operations), ConfettiBurst and DestroyOffCamera.
void RegisterPresentationTypes(engine::TypeRegistry& registry);

}  // namespace presentation
