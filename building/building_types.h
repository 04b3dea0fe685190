#pragma once
// Registers the model builder's and the score's component types with their scene fields.

namespace engine {
class TypeRegistry;
}

namespace building {

void RegisterBuildingTypes(engine::TypeRegistry& registry);

}  // namespace building
