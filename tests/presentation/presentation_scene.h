#pragma once
// A world built in code for the presentation components: the game controller (its first level
// starts in the first frame), a main camera looking down the track from behind, and helpers for
// boxes with bodies. Headless, 60 frames a second.

#include <memory>
#include <string>

#include "engine/app/engine_types.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render.h"
#include "flow/game_manager.h"
#include "tests/support/game_world.h"

namespace presentationtest {

using testsupport::RegisterAllTypes;

struct PresentationScene {
  PresentationScene() {
    RegisterAllTypes();
    testsupport::SetUpWorld(world);
    engine::World::LifecycleBatch batch(world);
    gm = world.CreateObject("GameManager")->AddComponent<flow::GameManager>();
    camera = testsupport::AddMainCamera(world, {0, 7, -9}, {28, 0, 0});
    cameraObject = &camera->gameObject();
  }

  // A drawn box of `size` at `position`; with a body when `body` (kinematic when `kinematic`).
  engine::GameObject* Box(const std::string& name, glm::vec3 position, bool body, bool kinematic, bool trigger,
                          glm::vec3 size = glm::vec3(0.6f)) {
    engine::GameObject* box = world.CreateObject(name);
    box->transform().SetPosition(position);
    box->AddComponent<engine::MeshFilter>()->sharedMesh.asset = engine::CreateCubeMesh(size);
    box->AddComponent<engine::MeshRenderer>();
    auto* collider = box->AddComponent<engine::BoxCollider>();
    collider->size = size;
    collider->isTrigger = trigger;
    if (body) box->AddComponent<engine::Rigidbody>()->isKinematic = kinematic;
    return box;
  }

  engine::World world;
  flow::GameManager* gm = nullptr;
  engine::GameObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
};

}  // namespace presentationtest
