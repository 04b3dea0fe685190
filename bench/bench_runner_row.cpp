/*
 * Builds a play scene in code, runs it frame by frame and turns the processor time of each frame
 * into percentiles and maxima. The scene goes up inside one lifecycle batch, frames run until the
 * GameManager reports a start, and a held touch then begins the measured stretch. In that stretch
 * each frame's time is stored next to the change in live sliced pieces, which tells frames with a
 * cut from ordinary ones.
 */
#include "bench_runner_row.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/engine_types.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_provider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/prefs/prefs.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render.h"
#include "building/build_manager.h"
#include "engine/render/material.h"
#include "flow/game_manager.h"
#include "play/level_setter.h"
#include "game/game_types.h"
#include "runner/camera_follow.h"
#include "presentation/destroy_off_camera.h"
#include "runner/character_logic.h"
#include "slicing/mouse_slice.h"
#include "tuning/tweak.h"

namespace benchrunner {
namespace {

// Counts processor time of the calling thread alone, so sleeping and work done on other threads
// stay out of the figures. Only the difference between two readings is used.
double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// Nearest-rank percentile: for 150 samples and 0.99, ceil(148.5) is 149, so the sample at index
// 148 is returned. The vector comes by value because sorting must not reorder the caller's frames.
// The fraction has to be above 0, since 1 is subtracted from the rank.
double Percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size()))) - 1;
  return samples[std::min(index, samples.size() - 1)];
}

engine::GameObject* Solid(engine::World& world, const char* name, glm::vec3 position, glm::vec3 scale) {
  engine::GameObject* object = world.CreateObject(name);
  object->SetTag("Platform");
  object->transform().SetPosition(position);
  object->transform().SetLocalScale(scale);
  object->AddComponent<engine::MeshFilter>()->sharedMesh.asset = engine::CreateCubeMesh();
  object->AddComponent<engine::MeshRenderer>();
  object->AddComponent<engine::BoxCollider>()->size = glm::vec3(1.0f);
  return object;
}

}  // namespace

RowFigures PlayRow(int items) {
  static bool registered = false;
  // The registry is global, so a second run in the same process must not register the types again.
  if (!registered) {
    registered = true;
    engine::RegisterEngineTypes(engine::TypeRegistry::Global());
    game::RegisterGameTypes(engine::TypeRegistry::Global());
  }
  // Every run starts at level 1 and leaves the player's own save data alone.
  engine::Prefs::OpenInMemory();
  engine::World world;
  // Every frame advances the game by 1/60 s however long it takes to compute, so a slow machine
  // plays the same steps as a fast one.
  world.SetFixedFrameTime(1.0f / 60.0f);
  world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize({540, 960});
  auto provider = std::make_unique<engine::ScriptedInputProvider>();
  // Taken before the move below hands ownership to the input system; the touch is driven through
  // this reference later.
  engine::ScriptedInputProvider& finger = *provider;
  world.GetSystem<engine::InputSystem>().SetProvider(std::move(provider));

  const float spacing = 1.6f, firstZ = 6.0f;
  // Ten items put the last rod at 6 + 1.6 * 9 = 20.4. The same number becomes the BuildManager's
  // count, which must be at least 1 when the level starts.
  const float lastZ = firstZ + spacing * static_cast<float>(items - 1);
  runner::CharacterLogic* runner = nullptr;
  flow::GameManager* gm = nullptr;
  {
    engine::World::LifecycleBatch batch(world);
    gm = world.CreateObject("GameManager")->AddComponent<flow::GameManager>();
    world.CreateObject("Tweak")->AddComponent<tuning::Tweak>();
    engine::GameObject* pieces = world.CreateObject("SlicedPieces");
    auto* slicer = world.CreateObject("MouseSlice")->AddComponent<slicing::MouseSlice>();
    slicer->ObjectContainer = pieces;
    slicer->separation = 0.05f;
    const float length = lastZ + 20.0f;
    // With ten items the length is 40.4 and the centre 15.2, so the track runs from z -5 to 35.4,
    // with floor behind the start and 15 units past the last rod. Its top face lies at y 0.
    engine::GameObject* track = Solid(world, "Track", {0, -0.25f, length / 2 - 5}, {5, 0.5f, length});
    Solid(world, "Left Rail", {-2.65f, -0.05f, length / 2 - 5}, {0.3f, 0.5f, length});
    Solid(world, "Right Rail", {2.65f, -0.05f, length / 2 - 5}, {0.3f, 0.5f, length});

    // The model builder as the play scene has it (before the runner): every cut also raises the
    // figure on the pole beside the runner, as in play.
    auto* setter = world.CreateObject("LevelSetter")->AddComponent<play::LevelSetter>();
    setter->level0 = world.CreateTemplate("Level0");
    setter->levels.emplace_back(world.CreateTemplate("Level1"));
    engine::GameObject* figure = world.CreateTemplate("Figure");
    figure->AddComponent<engine::MeshFilter>()->sharedMesh.asset = engine::CreateCubeMesh({1.0f, 2.0f, 1.0f});
    figure->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::make_shared<engine::Material>("standard"));
    setter->characterList.emplace_back(figure);
    // One piece per rod: the figure's height is divided by this count to get the rise for each
    // piece.
    world.CreateObject("BuildManager")->AddComponent<building::BuildManager>()->count = items;

    engine::GameObject* runnerObject = world.CreateObject("Runner");
    runnerObject->SetTag("Player");
    runnerObject->SetLayer(3);
    runnerObject->transform().SetPosition({0, 0.02f, 0});
    auto* controller = runnerObject->AddComponent<engine::CharacterController>();
    controller->height = 1.6f;
    controller->radius = 0.32f;
    // Half of the height, which puts the bottom of the capsule at the object's origin.
    controller->center = {0, 0.8f, 0};
    runner = runnerObject->AddComponent<runner::CharacterLogic>();
    runner->playerSpeed = 5.0f;
    runner->path = track;
    engine::GameObject* pole = world.CreateObject("Pole", &runnerObject->transform());
    // BuildManager finds the pole by this tag and measures its mesh renderer; a level cannot start
    // if either is missing.
    pole->SetTag("Pole");
    pole->transform().SetLocalPosition({2.4f, 0.8f, 2.5f});
    pole->AddComponent<engine::MeshFilter>()->sharedMesh.asset = engine::CreateCubeMesh({0.3f, 1.6f, 0.3f});
    pole->AddComponent<engine::MeshRenderer>();

    // High above the middle of the row, looking down: every piece stays in view.
    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0, 30, lastZ / 2});
    cameraObject->transform().SetLocalEulerAngles({90, 0, 0});
    cameraObject->AddComponent<engine::Camera>()->fieldOfView = 100.0f;

    auto rod = engine::CreateCylinderMesh(0.5f, 2.0f, 24);
    for (int i = 0; i < items; ++i) {
      engine::GameObject* item = world.CreateObject("Item");
      item->SetTag("CollectableBuild");
      // The x offset cycles through -0.15, 0 and 0.15, so neighbouring rods are not cut at exactly
      // the same place.
      item->transform().SetPosition({(i % 3 - 1) * 0.15f, 0.5f, firstZ + spacing * static_cast<float>(i)});
      item->transform().SetLocalScale({0.6f, 0.5f, 0.6f});
      item->AddComponent<engine::MeshFilter>()->sharedMesh.asset = rod;
      item->AddComponent<engine::MeshRenderer>();
      auto* box = item->AddComponent<engine::BoxCollider>();
      box->size = {1, 2, 1};
      box->isTrigger = true;
      item->AddComponent<engine::Rigidbody>()->isKinematic = true;
    }
  }

  // Gives the game at most 120 frames, two seconds of game time, to report a start.
  for (int i = 0; i < 120 && !gm->started; ++i) world.Frame();
  // The touch is never lifted, and the frame in which it lands is left out of the timings.
  finger.HoldTouch({270, 300});
  world.Frame();

  RowFigures figures;
  std::vector<double> frameMs;
  frameMs.reserve(2048);
  // The cap of 2000 frames ends the run even if the runner stops before the finish line.
  for (int i = 0; i < 2000 && runner->transform().position().z < lastZ + 2.0f; ++i) {
    const std::size_t aliveBefore = presentation::DestroyOffCamera::aliveCount();
    const double start = ThreadMilliseconds();
    world.Frame();
    const double ms = ThreadMilliseconds() - start;
    frameMs.push_back(ms);
    const std::size_t alive = presentation::DestroyOffCamera::aliveCount();
    figures.piecesAliveMax = std::max(figures.piecesAliveMax, static_cast<int>(alive));
    // A cut shows up as a rise in the live count, which relies on earlier pieces staying in the
    // camera's view and not being removed in the same frame.
    if (alive > aliveBefore) {  // this frame cut an item
      ++figures.cutFrames;
      if (ms > figures.worstCutFrameMs) {
        figures.worstCutFrameMs = ms;
        figures.piecesAliveAtWorstCut = static_cast<int>(alive);
      }
    }
  }
  figures.frames = static_cast<int>(frameMs.size());
  figures.p50Ms = Percentile(frameMs, 0.5);
  figures.p99Ms = Percentile(frameMs, 0.99);
  figures.maxMs = frameMs.empty() ? 0.0 : *std::max_element(frameMs.begin(), frameMs.end());
  return figures;
}

}  // namespace benchrunner
