#pragma once
// Registers every engine component type (scenes, render, audio, physics, UI) with the registry
// and connects the pieces that meet through hooks: physics sizes new colliders from the object's
// render mesh. Programs and game tests call this once instead of each module's function.

#include "engine/core/type_registry.h"

namespace engine {

void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace engine
