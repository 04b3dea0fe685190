#pragma once
// Collects the vertices and triangles of a mesh made in code (the primitives, the figure tool's
// shapes). Triangles are given with the direction their face looks to and wound to the engine's
// front-face convention, so callers need not track the winding.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/mesh/mesh.h"

namespace engine {

struct MeshBuilder {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  std::vector<int> triangles;

  // Returns the new vertex's index.
  int Add(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    return static_cast<int>(positions.size()) - 1;
  }
  // Clockwise seen from the side `outward` points to: in the engine's left-handed frame that is
  // cross(b - a, c - a) along `outward`.
  void Triangle(int a, int b, int c, const glm::vec3& outward) {
    const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (glm::dot(face, outward) >= 0.0f) triangles.insert(triangles.end(), {a, b, c});
    else triangles.insert(triangles.end(), {a, c, b});
  }
  // The mesh, every vertex in `color`.
  std::shared_ptr<Mesh> Finish(const char* name, const glm::vec4& color) const {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetUVs(uvs);
    mesh->SetColors(std::vector<glm::vec4>(positions.size(), color));
    mesh->SetTriangles(triangles);
    return mesh;
  }
};

}  // namespace engine
