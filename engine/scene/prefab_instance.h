#pragma once
// Marks the root of a prefab template, and so every copy of it, with the prefab file it came
// from. Scene writing uses it to store a copy as an instance of the prefab (only the values that
// differ); it has no behaviour and is never written as a component itself.

#include <string>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {

class PrefabInstance : public Component {
 public:
  std::string prefab;  // path of the prefab file, as the files name it
};

// Registers the scene module's component types (PrefabInstance).
void RegisterSceneTypes(TypeRegistry& registry);

}  // namespace engine
