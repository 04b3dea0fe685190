/*
 * Registers an enabled light with its world's RenderSystem and unregisters it on disable if that
 * system exists.
 */
#include "engine/render/light.h"

#include "engine/core/world.h"
#include "engine/render/render.h"

namespace engine {

void Light::OnEnable() { world().GetSystem<RenderSystem>().Register(*this); }
void Light::OnDisable() {
  if (RenderSystem* render = world().FindSystem<RenderSystem>()) render->Unregister(*this);
}

}  // namespace engine
