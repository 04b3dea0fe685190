#pragma once
// Registration of the multiplier zone's component types.

namespace engine {
class TypeRegistry;
}

namespace building {

void RegisterMultiplierTypes(engine::TypeRegistry& registry);

}  // namespace building
