#pragma once
// Registers the runner's component types with their scene fields.

namespace engine {
class TypeRegistry;
}

namespace runner {

void RegisterRunnerTypes(engine::TypeRegistry& registry);

}  // namespace runner
