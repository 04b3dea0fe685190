// bench_slicer: the plane cutter on four meshes, one cut through the centre with the normal
// (1, 0.05, 0) normalised, timed per cut including both capped halves; the machine's single-thread
// copy bandwidth; and for each mesh the bound it gives: bytes read (the source positions, normals,
// texture coordinates and indices) plus bytes written (both halves' vertices and indices), divided
// by the bandwidth. Each case runs in repetitions and reports their median.
//
// The summary table (median, bound, ratio to the bound) goes to standard error so that
// --benchmark_format=json keeps standard output clean.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "slicing/mesh_cutter.h"
#include "support/sample_meshes/sample_meshes.h"

#ifdef SLICERUN_BENCH_VTK
#include "bench/bench_slicer_vtk.h"
#endif

namespace {

using slicing::MeshCutter;
using slicing::Plane;

struct Case {
  std::string name;
  engine::MeshPtr mesh;
  double bytes = 0;  // read plus written by one cut
};

double g_bandwidth = 0;  // bytes per second, read plus written, single thread

// Single-thread copy bandwidth: memcpy of a buffer far beyond the caches, counting the bytes read
// and the bytes written, best of several runs.
double MeasureCopyBandwidth() {
  const std::size_t size = std::size_t{256} << 20;
  std::vector<char> from(size, 1), to(size, 2);
  double best = 0;
  for (int run = 0; run < 6; ++run) {
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), size);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = std::max(best, 2.0 * static_cast<double>(size) / seconds);
    from[static_cast<std::size_t>(run) * 4096] ^= 1;
  }
  return best;
}

void BM_CopyBandwidth(benchmark::State& state) {
  const std::size_t size = std::size_t{64} << 20;
  std::vector<char> from(size, 1), to(size, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), size);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * static_cast<int64_t>(size));
  state.counters["GB/s_read+write"] = g_bandwidth / 1e9;
}

Plane BenchPlane(const engine::Mesh& mesh) {
  return Plane::FromNormalAndPoint(slicing::testing::BenchNormal(), mesh.bounds().center);
}

double CutBytes(const engine::Mesh& mesh) {
  MeshCutter cutter(256);
  if (!cutter.SliceMesh(mesh, BenchPlane(mesh))) return 0;
  const double read = static_cast<double>(mesh.vertexCount()) * (12 + 12 + 8) +
                      static_cast<double>(mesh.GetTriangles(0).size()) * 4;
  double written = 0;
  for (const auto* half : {&cutter.PositiveMesh(), &cutter.NegativeMesh()})
    written += static_cast<double>(half->vertices.size()) * (12 + 12 + 8) + static_cast<double>(half->triangles.size()) * 4;
  return read + written;
}

void BM_Slice(benchmark::State& state, const Case* c) {
  MeshCutter cutter(256);  // as the game builds it; the first cut warms it
  const Plane plane = BenchPlane(*c->mesh);
  if (!cutter.SliceMesh(*c->mesh, plane)) {
    state.SkipWithError("the plane does not cut the mesh");
    return;
  }
  for (auto _ : state) {
    const bool cut = cutter.SliceMesh(*c->mesh, plane);
    benchmark::DoNotOptimize(cut);
    benchmark::DoNotOptimize(cutter.PositiveMesh().surfacearea);
    benchmark::DoNotOptimize(cutter.NegativeMesh().surfacearea);
  }
  state.counters["vertices"] = static_cast<double>(c->mesh->vertexCount());
  state.counters["triangles"] = static_cast<double>(c->mesh->triangleCount());
  state.counters["bytes"] = c->bytes;
  state.counters["segments"] = static_cast<double>(cutter.AddedPairs().size() / 2);
  state.counters["corners"] = static_cast<double>(cutter.FindRealPolygon(cutter.AddedPairs()).size());
  state.counters["bound_us"] = c->bytes / g_bandwidth * 1e6;
}

// Collects the medians for the summary while the usual reporter prints.
class SummaryReporter : public benchmark::BenchmarkReporter {
 public:
  explicit SummaryReporter(benchmark::BenchmarkReporter* inner) : inner_(inner) {}
  bool ReportContext(const Context& context) override { return inner_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
            run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit) / 1e6;
    }
    inner_->ReportRuns(runs);
  }
  void Finalize() override { inner_->Finalize(); }
  const std::map<std::string, double>& medians() const { return medians_; }  // seconds

 private:
  benchmark::BenchmarkReporter* inner_;
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  g_bandwidth = MeasureCopyBandwidth();
  static std::vector<Case> cases = {
      {"cube24", slicing::testing::Box()},
      {"cylinder32", slicing::testing::Cylinder(32)},
      {"uvsphere32x16", slicing::testing::UvSphere(32, 16)},
      {"icosphere20k", slicing::testing::Icosphere(5)},
  };
  for (auto& c : cases) c.bytes = CutBytes(*c.mesh);

  benchmark::RegisterBenchmark("copy_bandwidth_256MiB", BM_CopyBandwidth)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true);
  for (const auto& c : cases) {
    benchmark::RegisterBenchmark(("slice/" + c.name).c_str(), BM_Slice, &c)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
  }
#ifdef SLICERUN_BENCH_VTK
  for (const auto& c : cases) RegisterVtkClip("vtk_clip_closed_surface/" + c.name, c.mesh);
#endif

  auto* display = benchmark::CreateDefaultDisplayReporter();
  SummaryReporter summary(display);
  benchmark::RunSpecifiedBenchmarks(&summary);

  std::fprintf(stderr, "\ncopy bandwidth (single thread, read + write): %.2f GB/s\n", g_bandwidth / 1e9);
  std::fprintf(stderr, "%-16s %12s %12s %10s %12s %12s   %s\n", "mesh", "median_us", "bound_us", "x_bound", "vtk_us",
               "x_faster", "goal");
  for (const auto& c : cases) {
    const auto it = summary.medians().find("slice/" + c.name);
    if (it == summary.medians().end()) continue;
    const double us = it->second * 1e6, bound = c.bytes / g_bandwidth * 1e6;
    const auto vtk = summary.medians().find("vtk_clip_closed_surface/" + c.name);
    const bool hasVtk = vtk != summary.medians().end();
    const double vtkUs = hasVtk ? vtk->second * 1e6 : 0.0;
    // The large mesh is judged by its distance from the bandwidth bound, the small ones (fixed
    // costs) by how much faster than VTK's clip of the same mesh in this run.
    char goal[96];
    if (c.name == "icosphere20k") {
      std::snprintf(goal, sizeof goal, "x_bound %.2f <= 3: %s", us / bound, us / bound <= 3.0 ? "met" : "MISSED");
    } else if (hasVtk) {
      std::snprintf(goal, sizeof goal, "x_faster %.1f >= 100: %s", vtkUs / us, vtkUs / us >= 100.0 ? "met" : "MISSED");
    } else {
      std::snprintf(goal, sizeof goal, "x_faster >= 100: needs -DSLICERUN_BENCH_VTK=ON");
    }
    char vtkText[2][16] = {"-", "-"};
    if (hasVtk) {
      std::snprintf(vtkText[0], sizeof vtkText[0], "%.1f", vtkUs);
      std::snprintf(vtkText[1], sizeof vtkText[1], "%.1f", vtkUs / us);
    }
    std::fprintf(stderr, "%-16s %12.3f %12.3f %10.2f %12s %12s   %s\n", c.name.c_str(), us, bound, us / bound,
                 vtkText[0], vtkText[1], goal);
  }
  benchmark::Shutdown();
  delete display;
  return 0;
}
