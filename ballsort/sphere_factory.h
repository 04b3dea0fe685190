#pragma once
// Plain balls made in code: the pool's decorative balls and the fragments of a burst ball. Each
// is a unit sphere (diameter 1 before scaling) with a mesh, its own copy of `material` in
// `color`, and a sphere collider; the caller scales, places and gives it a body.

#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"

namespace ballsort {

engine::GameObject* CreateSphere(engine::World& world, const std::string& name, engine::Transform* parent,
                                 const std::shared_ptr<engine::Material>& material, const engine::Color& color);

}  // namespace ballsort
