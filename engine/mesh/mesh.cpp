/*
 * Holds the geometry lists and derives bounds, normals and tangents from them. Each change made
 * here ends in Touch, which takes a new version number so that users of the mesh can tell it has
 * changed. Order matters: positions go in first, because SetTriangles checks its indices against
 * them and recomputes the bounds. RecalculateNormals needs the triangles, and RecalculateTangents
 * reads the normals and texture coordinates as they stand. Later edits do not refresh normals or
 * tangents.
 */
#include "engine/mesh/mesh.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/version_counter.h"

namespace engine {

void Mesh::Touch() { version_ = NextRenderVersion(); }

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  tangents_.clear();
  subMeshes_.assign(1, {});
  bounds_ = Bounds{};
  Touch();
}

void Mesh::SetVertices(std::span<const glm::vec3> positions) {
  // Bounds and triangle lists stay as they were. After shortening the positions, set every
  // triangle list again before recalculating normals or tangents, since those index without
  // checking.
  vertices_.assign(positions.begin(), positions.end());
  Touch();
}
void Mesh::SetNormals(std::span<const glm::vec3> normals) {
  normals_.assign(normals.begin(), normals.end());
  Touch();
}
void Mesh::SetUVs(std::span<const glm::vec2> uv) {
  uv_.assign(uv.begin(), uv.end());
  Touch();
}
void Mesh::SetColors(std::span<const glm::vec4> colors) {
  colors_.assign(colors.begin(), colors.end());
  Touch();
}
void Mesh::SetTangents(std::span<const glm::vec4> tangents) {
  tangents_.assign(tangents.begin(), tangents.end());
  Touch();
}

void Mesh::SetSubMeshCount(int count) {
  if (count < 1) throw std::invalid_argument("Mesh '" + name_ + "': sub-mesh count must be at least 1");
  // Growing adds empty lists, and shrinking drops the last ones with their triangles. The bounds
  // still hold, as they come from all positions.
  subMeshes_.resize(static_cast<std::size_t>(count));
  Touch();
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount())
    throw std::out_of_range("Mesh '" + name_ + "': no sub-mesh " + std::to_string(subMesh));
  return subMeshes_[static_cast<std::size_t>(subMesh)];
}

void Mesh::SetTriangles(std::span<const int> triangles, int subMesh) {
  if (subMesh < 0 || subMesh >= subMeshCount())
    throw std::out_of_range("Mesh '" + name_ + "': no sub-mesh " + std::to_string(subMesh));
  if (triangles.size() % 3 != 0)
    throw std::invalid_argument("Mesh '" + name_ + "': triangle list length " +
                                std::to_string(triangles.size()) + " is not a multiple of 3");
  // All checks run before the list is stored, so a rejected one leaves the mesh unchanged. With 4
  // vertices, indices 0 to 3 pass, while -1 and 4 throw.
  const int count = static_cast<int>(vertices_.size());
  for (int index : triangles)
    if (index < 0 || index >= count)
      throw std::invalid_argument("Mesh '" + name_ + "': triangle index " + std::to_string(index) +
                                  " is outside the " + std::to_string(count) + " vertices");
  subMeshes_[static_cast<std::size_t>(subMesh)].assign(triangles.begin(), triangles.end());
  RecalculateBounds();
}

std::size_t Mesh::triangleCount() const {
  std::size_t total = 0;
  for (const auto& list : subMeshes_) total += list.size() / 3;
  return total;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds{};
  } else {
    // Starting from a real position instead of zero keeps the origin out of a box that does not
    // contain it.
    glm::vec3 low = vertices_[0], high = vertices_[0];
    for (const auto& p : vertices_) {
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    bounds_ = Bounds::FromMinMax(low, high);
  }
  Touch();
}

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), glm::vec3(0.0f));
  for (const auto& list : subMeshes_) {
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
      const glm::vec3& a = vertices_[list[i]];
      const glm::vec3& b = vertices_[list[i + 1]];
      const glm::vec3& c = vertices_[list[i + 2]];
      const glm::vec3 face = glm::cross(b - a, c - a);  // length is twice the area: weights by area
      normals_[list[i]] += face;
      normals_[list[i + 1]] += face;
      normals_[list[i + 2]] += face;
    }
  }
  for (auto& n : normals_) {
    const float length = glm::length(n);
    // A vertex in no triangle, or whose faces cancel out, has no direction to normalise and gets
    // straight up instead of a division by zero.
    n = length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  Touch();
}

void Mesh::RecalculateTangents() {
  const std::size_t count = vertices_.size();
  std::vector<glm::vec3> tan(count, glm::vec3(0.0f)), bitan(count, glm::vec3(0.0f));
  const bool hasUV = uv_.size() == count;
  if (hasUV) {
    for (const auto& list : subMeshes_) {
      for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
        const int i0 = list[i], i1 = list[i + 1], i2 = list[i + 2];
        const glm::vec3 e1 = vertices_[i1] - vertices_[i0], e2 = vertices_[i2] - vertices_[i0];
        const glm::vec2 d1 = uv_[i1] - uv_[i0], d2 = uv_[i2] - uv_[i0];
        // Solves e1 = d1.x*t + d1.y*b and e2 = d2.x*t + d2.y*b for t and b. With e1 = (2,0,0), e2
        // = (0,2,0), d1 = (1,0) and d2 = (0,1), det is 1, t is (2,0,0) and b is (0,2,0).
        const float det = d1.x * d2.y - d2.x * d1.y;
        // A triangle without area in texture space would divide by zero, so it adds nothing.
        if (std::abs(det) < 1e-12f) continue;
        const float r = 1.0f / det;
        const glm::vec3 t = (e1 * d2.y - e2 * d1.y) * r;
        const glm::vec3 b = (e2 * d1.x - e1 * d2.x) * r;
        for (int k : {i0, i1, i2}) {
          tan[k] += t;
          bitan[k] += b;
        }
      }
    }
  }
  tangents_.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    const glm::vec3 n = k < normals_.size() ? normals_[k] : glm::vec3(0.0f, 1.0f, 0.0f);
    // Removes the part along the normal, so the tangent lies in the surface.
    glm::vec3 t = tan[k] - n * glm::dot(n, tan[k]);
    if (glm::dot(t, t) < 1e-20f) {
      // No usable UV gradient: any direction perpendicular to the normal will do.
      t = std::abs(n.x) < 0.9f ? glm::cross(n, glm::vec3(1, 0, 0)) : glm::cross(n, glm::vec3(0, 1, 0));
    }
    t = glm::normalize(t);
    // Mirrored texture coordinates make the summed bitangent point against cross(n, t), which
    // gives -1. A zero bitangent gives +1.
    const float handedness = glm::dot(glm::cross(n, t), bitan[k]) < 0.0f ? -1.0f : 1.0f;
    tangents_[k] = glm::vec4(t, handedness);
  }
  Touch();
}

}  // namespace engine
