/*
 * Measures the box of the positions and maps its two longest axes to u and v, replacing a texture
 * coordinate list whose length differs from the vertex count.
 */
#include "engine/mesh/mesh_uvs.h"

#include <algorithm>
#include <array>
#include <vector>

namespace engine {

void AddPlanarUVsWhenMissing(Mesh& mesh) {
  const std::vector<glm::vec3>& vertices = mesh.vertices();
  if (vertices.empty() || mesh.uv().size() == vertices.size()) return;
  glm::vec3 low = vertices.front(), high = vertices.front();
  for (const glm::vec3& p : vertices) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  const glm::vec3 extent = high - low;
  std::array<int, 3> axes = {0, 1, 2};  // longest first
  // Stable, so equal extents keep the order x, y, z: extents (2, 5, 2) give u along y and v along
  // x.
  std::stable_sort(axes.begin(), axes.end(), [&](int a, int b) { return extent[a] > extent[b]; });
  const int uAxis = axes[0], vAxis = axes[1];
  auto along = [&](const glm::vec3& p, int axis) { return extent[axis] > 0.0f ? (p[axis] - low[axis]) / extent[axis] : 0.0f; };
  std::vector<glm::vec2> uvs;
  uvs.reserve(vertices.size());
  for (const glm::vec3& p : vertices) uvs.emplace_back(along(p, uAxis), along(p, vAxis));
  mesh.SetUVs(uvs);
}

}  // namespace engine
