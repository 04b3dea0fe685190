/*
 * Switches shadows off on the mesh renderers found when Start runs, keeping a handle to each.
 */
#include "authoring/disable_shadows.h"

#include "engine/core/world.h"

namespace authoring {

void DisableShadows::Start() {
  for (engine::MeshRenderer* renderer : world().FindObjectsOfType<engine::MeshRenderer>()) {
    mrs.emplace_back(renderer);
    renderer->shadowCasting = false;
    renderer->receiveShadows = false;
  }
}

}  // namespace authoring
