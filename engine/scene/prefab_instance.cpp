/*
 * Registers PrefabInstance and its prefab field, doing nothing if the registry already has it.
 */
#include "engine/scene/prefab_instance.h"

namespace engine {

void RegisterSceneTypes(TypeRegistry& registry) {
  if (registry.Has("PrefabInstance")) return;
  registry.Register<PrefabInstance>("PrefabInstance").Field("prefab", &PrefabInstance::prefab);
}

}  // namespace engine
