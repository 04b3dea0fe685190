#pragma once
// Measures of a triangle mesh, over all its sub-meshes, that say whether it is a sound closed
// solid: its enclosed volume (positive when the triangles face outwards under the engine's
// winding, cross(b - a, c - a) outward) and how many triangles face against their own vertex
// normals.

#include <glm/glm.hpp>

#include "engine/mesh/mesh.h"

namespace figurestest {

inline float SignedVolume(const engine::Mesh& mesh) {
  const auto& v = mesh.vertices();
  double volume = 0.0;
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& t = mesh.GetTriangles(s);
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
      volume += glm::dot(v[t[i]], glm::cross(v[t[i + 1]], v[t[i + 2]]));
  }
  return static_cast<float>(volume / 6.0);
}

inline std::size_t TriangleCount(const engine::Mesh& mesh) {
  std::size_t count = 0;
  for (int s = 0; s < mesh.subMeshCount(); ++s) count += mesh.GetTriangles(s).size() / 3;
  return count;
}

// Triangles (of some area) whose winding disagrees with the normals of their corners.
inline int TrianglesFacingAgainstNormals(const engine::Mesh& mesh) {
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  int against = 0;
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& t = mesh.GetTriangles(s);
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
      const glm::vec3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
      if (glm::length(face) < 1e-7f) continue;
      const glm::vec3 normals = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
      if (glm::dot(face, normals) < 0.0f) ++against;
    }
  }
  return against;
}

}  // namespace figurestest
