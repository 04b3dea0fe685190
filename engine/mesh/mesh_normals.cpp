#include "engine/mesh/mesh_normals.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/mesh/mesh.h"

namespace engine {

glm::vec3 UnitOrZero(const glm::vec3& v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return glm::vec3(0.0f);
  const float largest = std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
  if (largest == 0.0f) return glm::vec3(0.0f);
  // Scaled so that the largest component is ±1: the squared length lies in [1, 3] and cannot
  // underflow or overflow.
  const glm::vec3 scaled = v / largest;
  return scaled / std::sqrt(scaled.x * scaled.x + scaled.y * scaled.y + scaled.z * scaled.z);
}

namespace {
bool IsZero(const glm::vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
}  // namespace

std::size_t RepairNormals(std::span<const glm::vec3> positions, std::span<const std::span<const int>> triangleLists,
                          std::span<glm::vec3> normals) {
  // Most files need no replacement: normalise in place and note the first vertex that needs one.
  std::size_t firstBad = normals.size();
  for (std::size_t i = 0; i < normals.size(); ++i) {
    normals[i] = UnitOrZero(normals[i]);
    if (firstBad == normals.size() && IsZero(normals[i])) firstBad = i;
  }
  if (firstBad == normals.size()) return 0;

  // Face normals are summed unnormalised (a cross product is twice its triangle's area, so larger
  // faces weigh more), in double: products of float differences neither overflow nor underflow
  // there, so a tiny or huge triangle still gives its direction.
  std::vector<glm::dvec3> sums(normals.size(), glm::dvec3(0.0));
  for (const auto& triangles : triangleLists) {
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
      const auto a = static_cast<std::size_t>(triangles[t]), b = static_cast<std::size_t>(triangles[t + 1]),
                 c = static_cast<std::size_t>(triangles[t + 2]);
      if (!IsZero(normals[a]) && !IsZero(normals[b]) && !IsZero(normals[c])) continue;
      const glm::dvec3 pa(positions[a]), pb(positions[b]), pc(positions[c]);
      const glm::dvec3 face = glm::cross(pb - pa, pc - pa);
      if (!std::isfinite(face.x) || !std::isfinite(face.y) || !std::isfinite(face.z)) continue;
      for (std::size_t k : {a, b, c}) sums[k] += face;
    }
  }
  std::size_t replaced = 0;
  for (std::size_t i = firstBad; i < normals.size(); ++i) {
    if (!IsZero(normals[i])) continue;
    const double length = glm::length(sums[i]);
    normals[i] = length > 0.0 ? glm::vec3(sums[i] / length) : glm::vec3(0.0f, 1.0f, 0.0f);
    ++replaced;
  }
  return replaced;
}

std::size_t RepairNormals(std::span<const glm::vec3> positions, std::span<const int> triangles,
                          std::span<glm::vec3> normals) {
  const std::span<const int> lists[] = {triangles};
  return RepairNormals(positions, lists, normals);
}

std::size_t RepairNormals(Mesh& mesh) {
  std::vector<glm::vec3> normals = mesh.normals();
  normals.resize(mesh.vertexCount(), glm::vec3(0.0f));
  std::vector<std::span<const int>> lists;
  for (int s = 0; s < mesh.subMeshCount(); ++s) lists.emplace_back(mesh.GetTriangles(s));
  const std::size_t replaced = RepairNormals(mesh.vertices(), lists, normals);
  mesh.SetNormals(normals);
  return replaced;
}

}  // namespace engine
