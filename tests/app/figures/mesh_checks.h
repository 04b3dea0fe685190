#pragma once
// Measures of a triangle mesh that say whether it is a sound closed solid: its enclosed volume
// (positive when the triangles face outwards under the engine's winding, cross(b - a, c - a)
// outward) and how many triangles face against their own vertex normals.

#include <glm/glm.hpp>

#include "engine/mesh/mesh.h"

namespace figurestest {

inline float SignedVolume(const engine::Mesh& mesh) {
  const auto& v = mesh.vertices();
  const auto& t = mesh.GetTriangles(0);
  double volume = 0.0;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3)
    volume += glm::dot(v[t[i]], glm::cross(v[t[i + 1]], v[t[i + 2]]));
  return static_cast<float>(volume / 6.0);
}

// Triangles (of some area) whose winding disagrees with the normals of their corners.
inline int TrianglesFacingAgainstNormals(const engine::Mesh& mesh) {
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& t = mesh.GetTriangles(0);
  int against = 0;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const glm::vec3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
    if (glm::length(face) < 1e-7f) continue;
    const glm::vec3 normals = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
    if (glm::dot(face, normals) < 0.0f) ++against;
  }
  return against;
}

}  // namespace figurestest
