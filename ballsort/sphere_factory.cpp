/*
 * Builds a coloured ball object from a shared mesh, a material of its own and a collider, leaving
 * its transform untouched.
 */
#include "ballsort/sphere_factory.h"

#include "engine/core/asset_ref.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace ballsort {

engine::GameObject* CreateSphere(engine::World& world, const std::string& name, engine::Transform* parent,
                                 const std::shared_ptr<engine::Material>& material, const engine::Color& color) {
  engine::GameObject* sphere = world.CreateObject(name, parent);
  // The asset cache keeps one sphere mesh for every ball.
  sphere->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Assets::Load<engine::Mesh>("meshes/sphere.gltf"));
  auto* renderer = sphere->AddComponent<engine::MeshRenderer>();
  // Copied because SetColor on the caller's material would recolour whatever else uses it; a null
  // `material` gives a default one instead.
  auto own = material ? std::make_shared<engine::Material>(*material) : std::make_shared<engine::Material>();
  own->SetColor(color);
  renderer->SetMaterial(std::move(own));
  // No Rigidbody is added here.
  sphere->AddComponent<engine::SphereCollider>();
  return sphere;
}

}  // namespace ballsort
