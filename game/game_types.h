#pragma once
// One call that registers every component type of the game (each subsystem's own registration
// function), for the game program, the tools and whole-game tests. Engine types are registered
// by the engine's own functions.

#include "engine/core/type_registry.h"

namespace game {

void RegisterGameTypes(engine::TypeRegistry& registry);

}  // namespace game
