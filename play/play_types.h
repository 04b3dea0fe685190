#pragma once
// Registers what watches or drives a whole level: LevelSetter, AutoPlayer, RunReport and
// MomentScreenshots, with their scene fields.

namespace engine {
class TypeRegistry;
}

namespace play {

void RegisterPlayTypes(engine::TypeRegistry& registry);

}  // namespace play
