#pragma once
// A small runner world built in code, headless at 60 frames a second: the game controller, the
// tuning panel, the sound service, the slicing service, the model builder with its level setter
// (an empty level, one figure 2 units tall in `figurePieces` pieces) and a pole beside the runner,
// a track 5 units wide, the runner (layer 3) and a camera behind it that follows. A scripted
// finger drives the input; save data lives in a folder of the test's own.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/held.h"
#include "engine/app/engine_types.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_provider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render.h"
#include "building/build_manager.h"
#include "engine/render/material.h"
#include "flow/game_manager.h"
#include "play/level_setter.h"
#include "presentation/audio_manager.h"
#include "runner/camera_follow.h"
#include "runner/character_logic.h"
#include "slicing/mouse_slice.h"
#include "tests/flow/flow_fixture.h"
#include "tuning/tweak.h"
#include "tests/support/game_world.h"

namespace runnertest {

using testsupport::RegisterAllTypes;

struct RunnerScene {
  static constexpr float kFrame = testsupport::kFrameTime;
  static constexpr int figurePieces = 10;

  RunnerScene() {
    RegisterAllTypes();
    testsupport::SetUpWorld(world);
    auto provider = std::make_unique<engine::ScriptedInputProvider>();
    finger = provider.get();
    world.GetSystem<engine::InputSystem>().SetProvider(std::move(provider));

    engine::World::LifecycleBatch batch(world);
    gm = world.CreateObject("GameManager")->AddComponent<flow::GameManager>();
    world.CreateObject("Tweak")->AddComponent<tuning::Tweak>();
    pieces = world.CreateObject("SlicedPieces");
    slicer = world.CreateObject("MouseSlice")->AddComponent<slicing::MouseSlice>();
    slicer->ObjectContainer = pieces.get();

    audio = world.CreateObject("AudioManager")->AddComponent<presentation::AudioManager>();

    // The builder comes before the runner, as in the play scene: its level start runs first.
    levelSetter = world.CreateObject("LevelSetter")->AddComponent<play::LevelSetter>();
    levelSetter->level0 = world.CreateTemplate("Level0");
    levelSetter->levels.emplace_back(world.CreateTemplate("Level1"));
    engine::GameObject* figure = world.CreateTemplate("Figure");
    AddBox(*figure, {1.0f, 2.0f, 1.0f});
    levelSetter->characterList.emplace_back(figure);
    builder = world.CreateObject("BuildManager")->AddComponent<building::BuildManager>();
    builder->count = figurePieces;

    track = world.CreateObject("Track");
    track->SetTag("Platform");
    track->transform().SetPosition({0, -0.25f, 25});
    track->transform().SetLocalScale({5, 0.5f, 60});
    track->AddComponent<engine::BoxCollider>()->size = glm::vec3(1.0f);

    runnerObject = world.CreateObject("Runner");
    runnerObject->SetTag("Player");
    runnerObject->SetLayer(3);
    runnerObject->transform().SetPosition({0, 0.02f, 0});
    auto* controller = runnerObject->AddComponent<engine::CharacterController>();
    controller->height = 1.6f;
    controller->radius = 0.32f;
    controller->center = {0, 0.8f, 0};
    runner = runnerObject->AddComponent<runner::CharacterLogic>();
    runner->playerSpeed = 5.0f;
    runner->path = track.get();
    engine::GameObject* poleHolder = world.CreateObject("PoleHolder", &runnerObject->transform());
    poleHolder->transform().SetLocalPosition({2.4f, 0.0f, 2.5f});
    pole = world.CreateObject("Pole", &poleHolder->transform());
    pole->SetTag("Pole");
    pole->transform().SetLocalPosition({0.0f, 0.8f, 0.0f});
    AddBox(*pole, {0.3f, 1.6f, 0.3f});

    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0, 7, -9});
    cameraObject->transform().SetLocalEulerAngles({28, 0, 0});
    camera = cameraObject->AddComponent<engine::Camera>();
    follow = cameraObject->AddComponent<runner::CameraFollow>();
    follow->target = runnerObject.get();
  }

  static void AddBox(engine::GameObject& object, glm::vec3 size) {
    object.AddComponent<engine::MeshFilter>()->sharedMesh.asset = engine::CreateCubeMesh(size);
    object.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::make_shared<engine::Material>("standard"));
  }

  // Frames until the level accepts input (the controller's 0.5 s start delay).
  void UntilStarted() {
    for (int i = 0; i < 120 && !gm->started; ++i) world.Frame();
    EXPECT_TRUE(gm->started) << "the level never accepted input";
  }
  // The first touch of the level, held down; the runner moves from the next frame.
  void TouchAndHold(glm::vec2 at = {270, 300}) {
    finger->HoldTouch(at);
    world.Frame();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Frame();
  }

  // A kinematic trigger box on the track, tagged, coloured by a mesh the slicer can cut.
  engine::GameObject* Item(const std::string& tag, glm::vec3 position, glm::vec3 size = glm::vec3(0.8f)) {
    engine::GameObject* item = world.CreateObject(tag);
    item->SetTag(tag);
    item->transform().SetPosition(position);
    item->AddComponent<engine::MeshFilter>()->sharedMesh.asset = engine::CreateCubeMesh(size);
    item->AddComponent<engine::MeshRenderer>();
    auto* box = item->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    item->AddComponent<engine::Rigidbody>()->isKinematic = true;
    return item;
  }

  flowtest::TemporarySaveData saveData;  // before the world, so the store outlives it
  engine::World world;
  engine::ScriptedInputProvider* finger = nullptr;
  testsupport::Held<flow::GameManager> gm;
  testsupport::Held<slicing::MouseSlice> slicer;
  testsupport::Held<presentation::AudioManager> audio;
  testsupport::Held<play::LevelSetter> levelSetter;
  testsupport::Held<building::BuildManager> builder;
  testsupport::Held<engine::GameObject> pole;
  testsupport::Held<engine::GameObject> pieces;
  testsupport::Held<engine::GameObject> track;
  testsupport::Held<engine::GameObject> runnerObject;
  testsupport::Held<runner::CharacterLogic> runner;
  testsupport::Held<engine::Camera> camera;
  testsupport::Held<runner::CameraFollow> follow;
};

}  // namespace runnertest
