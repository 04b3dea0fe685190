#pragma once
// A triangle mesh in its own local space: positions with parallel normals, channel-0 texture
// coordinates, vertex colours and tangents, and one or more triangle lists (sub-meshes).
//
// Invariants: every attribute list is either empty or as long as `vertices()`; the bounds are
// recomputed whenever a triangle list is set (from all positions, as later cuts rely on);
// `version()` changes with every edit, so the renderer re-uploads and colliders rebuild lazily.
// Setting positions does not check the triangle lists; setting a triangle list checks its
// indices against the positions present at that moment and throws std::invalid_argument.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/bounds.h"

namespace engine {

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Removes every attribute and triangle list (one empty sub-mesh stays).
  void Clear();

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<glm::vec2>& uv() const { return uv_; }
  const std::vector<glm::vec4>& colors() const { return colors_; }
  const std::vector<glm::vec4>& tangents() const { return tangents_; }
  std::size_t vertexCount() const { return vertices_.size(); }

  void SetVertices(std::span<const glm::vec3> positions);
  void SetNormals(std::span<const glm::vec3> normals);
  void SetUVs(std::span<const glm::vec2> uv);
  void SetColors(std::span<const glm::vec4> colors);
  void SetTangents(std::span<const glm::vec4> tangents);

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  void SetSubMeshCount(int count);
  const std::vector<int>& GetTriangles(int subMesh = 0) const;
  // Sets one triangle list (three indices a triangle) and recomputes the bounds.
  void SetTriangles(std::span<const int> triangles, int subMesh = 0);
  std::size_t triangleCount() const;  // over all sub-meshes

  // Local axis-aligned box of the positions, as of the last SetTriangles or RecalculateBounds.
  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  // Area-weighted smooth normals per vertex from the triangles of every sub-mesh.
  void RecalculateNormals();
  // Tangents from positions, normals and UVs (w holds the handedness); zero UVs give any
  // tangent perpendicular to the normal.
  void RecalculateTangents();

  std::uint64_t version() const { return version_; }

 private:
  void Touch();

  std::string name_;
  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uv_;
  std::vector<glm::vec4> colors_;
  std::vector<glm::vec4> tangents_;
  std::vector<std::vector<int>> subMeshes_{1};
  Bounds bounds_;
  std::uint64_t version_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
