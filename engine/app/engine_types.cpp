#include "engine/app/engine_types.h"

#include "engine/audio/audio.h"
#include "engine/physics/mesh_source.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_types.h"
#include "engine/scene/prefab_instance.h"
#include "engine/ui/ui.h"

namespace engine {

void RegisterEngineTypes(TypeRegistry& registry) {
  // Registration is once per process; programs and test fixtures may both ask for it.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterCoreTypes(registry);
  RegisterSceneTypes(registry);
  RegisterRenderTypes(registry);
  RegisterAudioTypes(registry);
  RegisterPhysicsTypes(registry);
  RegisterUiTypes(registry);
  SetMeshSource(&FindRenderMesh);
}

}  // namespace engine
