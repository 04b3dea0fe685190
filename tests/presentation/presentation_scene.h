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
#include "game/game_types.h"

namespace presentationtest {

inline void RegisterAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterEngineTypes(engine::TypeRegistry::Global());
  game::RegisterGameTypes(engine::TypeRegistry::Global());
}

struct PresentationScene {
  PresentationScene() {
    RegisterAllTypes();
    world.SetFixedFrameTime(1.0f / 60.0f);
    world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize({540, 960});
    engine::World::LifecycleBatch batch(world);
    gm = world.CreateObject("GameManager")->AddComponent<flow::GameManager>();
    cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0, 7, -9});
    cameraObject->transform().SetLocalEulerAngles({28, 0, 0});
    camera = cameraObject->AddComponent<engine::Camera>();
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
