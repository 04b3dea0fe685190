#pragma once
#include "engine/core/type_registry.h"

namespace ballsort {

// Registers LevelData, BallSpawner, ExplosionScript, BottomTrigger and BallSortAutoPlayer with
// their scene fields and named calls, and the loader of ball-sorting level files (LevelTable).
void RegisterBallSortTypes(engine::TypeRegistry& registry);

}  // namespace ballsort
