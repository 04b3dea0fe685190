// bench_physics: one physics step with 300 loose convex pieces on a track and a running character
// controller.
//
// The track is a static box 10 wide and 400 long; the runner moves along +z at 2 units per second
// under gravity and steers a little, as the game's runner does. The pieces are halves of
// ellipsoids 0.3 to 0.7 across with 50 to 500 vertices (the size of a cut collectable), convex mesh
// colliders on dynamic bodies on the loose-pieces layer, thrown sideways with the impulse of a cut.
//
// Two cases:
// - Burst: all 300 pieces thrown at once along the 30 units ahead of the runner (as if 150 items
//   had been cut in the same instant), timed over the 3 seconds in which they fly, land and settle.
// - Running: the 300 pieces lie strewn along the track and the runner keeps cutting: a pair of
//   pieces is thrown beside it every 5 steps (10 pieces a second), the oldest ones reused.
// Each step is timed on its own; the counters give the median and the 99th percentile over all
// timed steps (milliseconds), and the median time of the controller's Move beside it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/mesh/mesh.h"

namespace {

constexpr int kPieces = 300;
constexpr int kRelaunchedPerStep = 5;
constexpr float kStep = 0.02f;

// Half of an ellipsoid with semi-axes `radii`, cut by the plane x = 0, with about `vertices` points.
std::shared_ptr<engine::Mesh> HalfEllipsoid(int vertices, const glm::vec3& radii) {
  const int segments = std::max(6, static_cast<int>(std::sqrt(2.0 * vertices)));
  const int rings = std::max(3, vertices / segments);
  std::vector<glm::vec3> points;
  for (int ring = 0; ring <= rings; ++ring) {
    const float polar = 3.14159265f * static_cast<float>(ring) / static_cast<float>(rings);
    for (int segment = 0; segment < segments; ++segment) {
      const float azimuth = 3.14159265f * static_cast<float>(segment) / static_cast<float>(segments - 1) - 1.5707963f;
      const glm::vec3 unit(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
      points.push_back(glm::vec3(std::max(0.0f, unit.x), unit.y, unit.z) * radii);
      if (static_cast<int>(points.size()) >= vertices) break;
    }
    if (static_cast<int>(points.size()) >= vertices) break;
  }
  auto mesh = std::make_shared<engine::Mesh>("piece");
  mesh->SetVertices(points);
  mesh->RecalculateBounds();
  return mesh;
}

struct Scene {
  // The pieces' meshes are found through the mesh source, as the game's are (from their
  // MeshFilter): a lookup per mesh collider before every step.
  std::unordered_map<const engine::GameObject*, std::shared_ptr<engine::Mesh>> meshes;
  engine::MeshSource previousSource = engine::SetMeshSource([this](const engine::GameObject& object) {
    auto found = meshes.find(&object);
    return found == meshes.end() ? nullptr : std::shared_ptr<const engine::Mesh>(found->second);
  });
  engine::World world;
  engine::CharacterController* runner = nullptr;
  std::vector<engine::Rigidbody*> pieces;
  std::mt19937 random{20240611u};
  glm::vec3 runnerVelocity{0.0f};
  int nextRelaunch = 0;
  int step = 0;

  // `spread` is the stretch of track ahead of the runner the pieces are first thrown along.
  ~Scene() { engine::SetMeshSource(std::move(previousSource)); }

  explicit Scene(float spread) {
    world.SetFixedFrameTime(kStep);
    engine::GameObject* track = world.CreateObject("Track");
    track->transform().SetPosition(glm::vec3(0, -0.5f, 200));
    track->AddComponent<engine::BoxCollider>()->size = glm::vec3(10, 1, 400);
    engine::GameObject* body = world.CreateObject("Runner");
    body->transform().SetPosition(glm::vec3(0, 0.01f, 0));
    runner = body->AddComponent<engine::CharacterController>();
    runner->center = glm::vec3(0, 1, 0);

    std::uniform_int_distribution<int> vertexCount(50, 500);
    std::uniform_real_distribution<float> size(0.15f, 0.35f);
    for (int i = 0; i < kPieces; ++i) {
      engine::GameObject* piece = world.CreateObject("Piece");
      piece->SetLayer(engine::kLoosePiecesLayer);
      meshes[piece] = HalfEllipsoid(vertexCount(random), glm::vec3(size(random), size(random), size(random)));
      piece->AddComponent<engine::MeshCollider>()->convex = true;
      pieces.push_back(piece->AddComponent<engine::Rigidbody>());
      Launch(*pieces.back(), glm::vec3(0, 0, spread * static_cast<float>(i / 2 * 2) / kPieces), i % 2 ? 1.0f : -1.0f);
    }
  }

  // Throws a piece to `side` (+1 right, -1 left) from beside `at`, as a cut does.
  void Launch(engine::Rigidbody& piece, const glm::vec3& at, float side) {
    std::uniform_real_distribution<float> spread(-0.5f, 0.5f);
    std::uniform_real_distribution<float> force(3.0f, 7.0f);
    piece.transform().SetPosition(at + glm::vec3(side * 0.3f, 0.6f + spread(random) * 0.2f, spread(random) * 0.2f));
    piece.transform().SetEulerAngles(glm::vec3(spread(random) * 20, spread(random) * 20, 0));
    piece.SetVelocity(glm::vec3(0.0f));
    piece.SetAngularVelocity(glm::vec3(0.0f));
    piece.AddForce(glm::vec3(side * force(random), 0, 0), engine::ForceMode::Impulse);
  }

  // The runner's frame: forward, a little steering, gravity.
  void MoveRunner() {
    if (runner->isGrounded() && runnerVelocity.y < 0) runnerVelocity.y = 0;
    runnerVelocity.y += -27.0f * kStep;
    const float steer = std::sin(static_cast<float>(step) * 0.05f) * 1.5f;
    runner->Move(glm::vec3(steer, 0, 2) * kStep + runnerVelocity * kStep);
  }

  // Pieces that fell off the track leave the scene, as the off-screen cleanup removes them.
  void RemoveFallen() {
    for (engine::Rigidbody* piece : pieces)
      if (piece->gameObject().activeSelf() && piece->transform().position().y < -3.0f) piece->gameObject().SetActive(false);
  }

  // A cut beside the runner every fifth step: two halves thrown apart (reusing the oldest pieces).
  void KeepCutting() {
    if (step % 5 != 0) return;
    const glm::vec3 at = runner->transform().position() + glm::vec3(0, 0, 0.5f);
    for (float side : {1.0f, -1.0f}) {
      engine::Rigidbody& piece = *pieces[static_cast<std::size_t>(nextRelaunch)];
      piece.gameObject().SetActive(true);
      Launch(piece, at, side);
      nextRelaunch = (nextRelaunch + 1) % kPieces;
    }
  }
};

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())));
  return values[index];
}

// Times `steps` physics steps per iteration and reports the percentiles of single steps.
void TimeSteps(benchmark::State& state, Scene& scene, int steps, bool cutting) {
  engine::PhysicsSystem& physics = scene.world.GetSystem<engine::PhysicsSystem>();
  std::vector<double> stepTimes, moveTimes;
  stepTimes.reserve(static_cast<std::size_t>(steps) * 64);
  moveTimes.reserve(stepTimes.capacity());
  for (auto _ : state) {
    double total = 0.0;
    for (int i = 0; i < steps; ++i, ++scene.step) {
      scene.RemoveFallen();
      if (cutting) scene.KeepCutting();
      const auto moveStart = std::chrono::steady_clock::now();
      scene.MoveRunner();
      const auto stepStart = std::chrono::steady_clock::now();
      physics.OnFixedStep(kStep);
      const auto stepEnd = std::chrono::steady_clock::now();
      physics.OnEndOfFrame();
      const double seconds = std::chrono::duration<double>(stepEnd - stepStart).count();
      total += seconds;
      stepTimes.push_back(seconds * 1e3);
      moveTimes.push_back(std::chrono::duration<double>(stepStart - moveStart).count() * 1e3);
    }
    state.SetIterationTime(total / steps);
  }
  int awake = 0;
  for (engine::Rigidbody* piece : scene.pieces) awake += piece->isActiveAndEnabled() && !piece->IsSleeping() ? 1 : 0;
  state.counters["step_ms_p50"] = Percentile(stepTimes, 0.5);
  state.counters["step_ms_p99"] = Percentile(stepTimes, 0.99);
  state.counters["move_ms_p50"] = Percentile(moveTimes, 0.5);
  state.counters["pieces_awake_at_end"] = awake;
}

void BM_PhysicsStepBurst(benchmark::State& state) {
  // A fresh burst per iteration: build it outside the timed steps.
  std::vector<double> stepTimes;
  for (auto _ : state) {
    Scene scene(30.0f);
    engine::PhysicsSystem& physics = scene.world.GetSystem<engine::PhysicsSystem>();
    double total = 0.0;
    for (int i = 0; i < 150; ++i, ++scene.step) {
      scene.RemoveFallen();
      scene.MoveRunner();
      const auto stepStart = std::chrono::steady_clock::now();
      physics.OnFixedStep(kStep);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count();
      physics.OnEndOfFrame();
      total += seconds;
      stepTimes.push_back(seconds * 1e3);
    }
    state.SetIterationTime(total / 150);
  }
  state.counters["step_ms_p50"] = Percentile(stepTimes, 0.5);
  state.counters["step_ms_p99"] = Percentile(stepTimes, 0.99);
}
BENCHMARK(BM_PhysicsStepBurst)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PhysicsStepRunning(benchmark::State& state) {
  Scene scene(60.0f);
  engine::PhysicsSystem& physics = scene.world.GetSystem<engine::PhysicsSystem>();
  for (int i = 0; i < 250; ++i, ++scene.step) {  // five seconds: the strewn pieces come to rest
    scene.RemoveFallen();
    scene.MoveRunner();
    physics.OnFixedStep(kStep);
  }
  TimeSteps(state, scene, 50, true);
}
BENCHMARK(BM_PhysicsStepRunning)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
