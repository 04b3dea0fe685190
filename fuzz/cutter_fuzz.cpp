// The plane cutter on random meshes and planes. A cut may end in one of its documented errors
// (SliceError, or std::out_of_range for a mesh whose attribute lists or indices do not fit); it
// must never crash, read outside its inputs or return halves that break the result invariants.
//
// Coordinates come either from a small grid (so that vertices on the plane, coincident points and
// flat triangles, where cutters go wrong, are common) or as raw floats (NaN and infinities too).

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "slicing/mesh_cutter.h"
#include "slicing/slice_error.h"

namespace {

float Coordinate(FuzzedDataProvider& input, bool grid) {
  if (grid) return 0.5f * static_cast<float>(input.ConsumeIntegralInRange<int>(-4, 4));
  return input.ConsumeFloatingPoint<float>();
}

void CheckHalf(const slicing::TempMesh& half) {
  const std::size_t vertices = half.vertices.size();
  if (half.normals.size() != vertices || half.uvs.size() != vertices) std::abort();
  if (half.triangles.size() % 3 != 0) std::abort();
  for (std::int32_t index : half.triangles)
    if (index < 0 || static_cast<std::size_t>(index) >= vertices) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool grid = input.ConsumeBool();
  const bool fitting = input.ConsumeProbability<float>() < 0.9f;  // attribute lists and indices that fit

  const std::size_t vertexCount = input.ConsumeIntegralInRange<std::size_t>(0, 48);
  std::vector<glm::vec3> vertices(vertexCount), normals;
  std::vector<glm::vec2> uvs;
  for (glm::vec3& v : vertices) v = {Coordinate(input, grid), Coordinate(input, grid), Coordinate(input, grid)};
  const std::size_t normalCount = fitting ? vertexCount : input.ConsumeIntegralInRange<std::size_t>(0, 48);
  const std::size_t uvCount = fitting ? vertexCount : input.ConsumeIntegralInRange<std::size_t>(0, 48);
  for (std::size_t i = 0; i < normalCount; ++i) normals.emplace_back(0.0f, 1.0f, 0.0f);
  for (std::size_t i = 0; i < uvCount; ++i) uvs.emplace_back(Coordinate(input, true), Coordinate(input, true));

  std::vector<int> triangles(3 * input.ConsumeIntegralInRange<std::size_t>(0, 48));
  for (int& index : triangles) {
    if (fitting && vertexCount == 0) break;
    index = fitting ? input.ConsumeIntegralInRange<int>(0, static_cast<int>(vertexCount) - 1) : input.ConsumeIntegral<int>();
  }
  if (fitting && vertexCount == 0) triangles.clear();

  engine::Bounds bounds;
  if (!vertices.empty()) {
    glm::vec3 low = vertices[0], high = vertices[0];
    for (const glm::vec3& v : vertices) {
      low = glm::min(low, v);
      high = glm::max(high, v);
    }
    bounds = engine::Bounds::FromMinMax(low, high);
  }
  const slicing::SourceMesh source{vertices, normals, uvs, triangles, bounds};

  // One cutter for the whole run, as the game keeps one: later cuts reuse its lists.
  static slicing::MeshCutter cutter(16);
  for (int cut = 0; cut < 2 && input.remaining_bytes() > 0; ++cut) {
    glm::vec3 normal{Coordinate(input, grid), Coordinate(input, grid), Coordinate(input, grid)};
    if (input.ConsumeBool() && glm::length(normal) > 0.0f) normal = glm::normalize(normal);
    const slicing::Plane plane(normal, Coordinate(input, grid));
    try {
      if (cutter.SliceMesh(source, plane)) {
        CheckHalf(cutter.PositiveMesh());
        CheckHalf(cutter.NegativeMesh());
      }
    } catch (const slicing::SliceError&) {
    } catch (const std::out_of_range&) {
      if (fitting) std::abort();  // only meshes that do not fit may be refused this way
    }
  }
  return 0;
}
