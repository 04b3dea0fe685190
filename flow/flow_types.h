#pragma once
#include "engine/core/type_registry.h"

namespace flow {

// Registers GameManager (fields, the methods controls and delayed calls use, the "PlayConfetti"
// routine), LoadGame, LoadMainScene, DeveloperMenu and the level loader LevelLoopScript.
void RegisterFlowTypes(engine::TypeRegistry& registry);

}  // namespace flow
