/*
 * Times VTK's closed-surface clip on a mesh converted once to VTK's own format. Two clip filters
 * share that input and one plane through the centre of the bounds, with opposite normals, so an
 * iteration yields both halves. Conversion happens before the timed loop and is not part of the
 * result.
 */
#include "bench/bench_slicer_vtk.h"

#include <benchmark/benchmark.h>

#include <vtkCellArray.h>
#include <vtkClipClosedSurface.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <glm/glm.hpp>

#include "support/sample_meshes/sample_meshes.h"

namespace {

vtkSmartPointer<vtkPolyData> ToPolyData(const engine::Mesh& mesh) {
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->SetDataTypeToFloat();
  for (const auto& p : mesh.vertices()) points->InsertNextPoint(p.x, p.y, p.z);
  auto cells = vtkSmartPointer<vtkCellArray>::New();
  const auto& t = mesh.GetTriangles(0);
  // The bound keeps a trailing incomplete triple from being read as a triangle.
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const vtkIdType ids[3] = {t[i], t[i + 1], t[i + 2]};
    cells->InsertNextCell(3, ids);
  }
  auto normals = vtkSmartPointer<vtkFloatArray>::New();
  normals->SetNumberOfComponents(3);
  normals->SetName("Normals");
  for (const auto& n : mesh.normals()) normals->InsertNextTuple3(n.x, n.y, n.z);
  auto uvs = vtkSmartPointer<vtkFloatArray>::New();
  uvs->SetNumberOfComponents(2);
  uvs->SetName("TCoords");
  for (const auto& u : mesh.uv()) uvs->InsertNextTuple2(u.x, u.y);
  auto poly = vtkSmartPointer<vtkPolyData>::New();
  poly->SetPoints(points);
  poly->SetPolys(cells);
  poly->GetPointData()->SetNormals(normals);
  poly->GetPointData()->SetTCoords(uvs);
  return poly;
}

// The filter keeps the side the normal points to and, with face generation on, caps the opening so
// that the half is closed.
vtkSmartPointer<vtkClipClosedSurface> Clipper(vtkPolyData* input, const glm::vec3& centre, const glm::vec3& normal) {
  auto plane = vtkSmartPointer<vtkPlane>::New();
  plane->SetOrigin(centre.x, centre.y, centre.z);
  plane->SetNormal(normal.x, normal.y, normal.z);
  auto planes = vtkSmartPointer<vtkPlaneCollection>::New();
  planes->AddItem(plane);
  auto clip = vtkSmartPointer<vtkClipClosedSurface>::New();
  clip->SetInputData(input);
  clip->SetClippingPlanes(planes);
  clip->GenerateFacesOn();
  return clip;
}

void BM_VtkClip(benchmark::State& state, engine::MeshPtr mesh) {
  auto poly = ToPolyData(*mesh);
  const glm::vec3 normal = slicing::testing::BenchNormal(), centre = mesh->bounds().center;
  auto positive = Clipper(poly, centre, normal);
  auto negative = Clipper(poly, centre, -normal);
  for (auto _ : state) {
    // A VTK filter runs again only when it or its input has changed. Without these calls,
    // iterations after the first would time a cached result.
    positive->Modified();
    negative->Modified();
    positive->Update();
    negative->Update();
    benchmark::DoNotOptimize(positive->GetOutput()->GetNumberOfCells());
    benchmark::DoNotOptimize(negative->GetOutput()->GetNumberOfCells());
  }
  state.counters["cells_positive"] = static_cast<double>(positive->GetOutput()->GetNumberOfCells());
  state.counters["cells_negative"] = static_cast<double>(negative->GetOutput()->GetNumberOfCells());
}

}  // namespace

// Must be called before the benchmarks are run. The 15 repetitions report aggregates only, and
// bench_slicer looks up their median by this exact name.
void RegisterVtkClip(const std::string& name, engine::MeshPtr mesh) {
  benchmark::RegisterBenchmark(name.c_str(), BM_VtkClip, mesh)
      ->Unit(benchmark::kMicrosecond)
      ->Repetitions(15)
      ->ReportAggregatesOnly(true);
}
