// Frame cost of the engine core with a level-sized population: 300 loose pieces with an Update,
// a handful of services with routines and delayed calls, and the copy/destroy churn of cutting
// (one piece copied and one destroyed per frame). No physics or rendering: those have their own
// benchmarks. A second case plays the runner through a row of items, cutting each, and reports
// the processor time per frame and of the worst frame with a cut.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_runner_row.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace {

struct Piece : engine::Component {
  glm::vec3 velocity{0.1f, 0.0f, 0.2f};
  void Update() override {
    transform().SetLocalPosition(transform().localPosition() + velocity * world().time().deltaTime);
  }
};

struct Service : engine::Component {
  int ticks = 0;
  engine::Routine Tick() {
    for (;;) {
      co_await engine::WaitSeconds(0.05f);
      ++ticks;
    }
  }
  void Start() override { StartRoutine("Tick", Tick()); }
  void Update() override {
    if (!IsInvoking("Pulse")) Invoke("Pulse", 0.1f, [this] { ++ticks; });
  }
};

void RegisterOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& registry = engine::TypeRegistry::Global();
  registry.Register<Piece>("BenchPiece").Field("velocity", &Piece::velocity);
  registry.Register<Service>("BenchService");
}

void BM_FrameWithLevelPopulation(benchmark::State& state) {
  RegisterOnce();
  engine::World world;
  world.SetFixedFrameTime(1.0f / 60.0f);
  engine::GameObject* holder = world.CreateObject("Pieces");
  engine::GameObject* prefab = world.CreateTemplate("Piece");
  prefab->SetTag("Sliceable");
  prefab->AddComponent<Piece>();
  const int pieces = static_cast<int>(state.range(0));
  for (int i = 0; i < pieces; ++i) world.Instantiate(*prefab, &holder->transform());
  for (int i = 0; i < 8; ++i) world.CreateObject("Service")->AddComponent<Service>();
  world.Frames(2);

  std::size_t next = 0;
  for (auto _ : state) {
    // The churn of one cut a frame: a copy in, the oldest piece out.
    world.Instantiate(*prefab, &holder->transform());
    world.Destroy(&holder->transform().GetChild(next % holder->transform().childCount())->gameObject());
    ++next;
    world.Frame();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWithLevelPopulation)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FindByTag(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 1000; ++i) world.CreateObject("Item")->SetTag(i % 50 == 0 ? "Sliceable" : "Untagged");
  for (auto _ : state) benchmark::DoNotOptimize(world.FindGameObjectsWithTag("Sliceable"));
}
BENCHMARK(BM_FindByTag)->Unit(benchmark::kMicrosecond);

// One iteration is one whole run through the row; the counters are the worst over the iterations.
void BM_RunnerThroughRow(benchmark::State& state) {
  benchrunner::RowFigures worst;
  for (auto _ : state) {
    const benchrunner::RowFigures run = benchrunner::PlayRow(static_cast<int>(state.range(0)));
    worst.p50Ms = std::max(worst.p50Ms, run.p50Ms);
    worst.p99Ms = std::max(worst.p99Ms, run.p99Ms);
    worst.maxMs = std::max(worst.maxMs, run.maxMs);
    if (run.worstCutFrameMs > worst.worstCutFrameMs) {
      worst.worstCutFrameMs = run.worstCutFrameMs;
      worst.piecesAliveAtWorstCut = run.piecesAliveAtWorstCut;
    }
    worst.cutFrames = run.cutFrames;
    worst.frames = run.frames;
    worst.piecesAliveMax = std::max(worst.piecesAliveMax, run.piecesAliveMax);
  }
  state.counters["frame_ms_p50"] = worst.p50Ms;
  state.counters["frame_ms_p99"] = worst.p99Ms;
  state.counters["frame_ms_max"] = worst.maxMs;
  state.counters["cut_frame_ms_max"] = worst.worstCutFrameMs;
  state.counters["cut_frames"] = worst.cutFrames;
  state.counters["frames"] = worst.frames;
  state.counters["pieces_alive_max"] = worst.piecesAliveMax;
  state.counters["pieces_alive_at_worst_cut"] = worst.piecesAliveAtWorstCut;
}
BENCHMARK(BM_RunnerThroughRow)->Arg(20)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
