#pragma once
// A mesh under construction: one half of a cut. Positions are in the source mesh's local space;
// `vertices`, `normals` and `uvs` always have the same length, and after each adding operation
// `triangles` holds three indices a triangle, all below the vertex count.
//
// `vMapping` maps a source vertex index to the index of its copy in `vertices` (only vertices
// copied from the source mesh have an entry). It is stored densely, indexed by source index, with
// -1 for "no entry": a cut fills it for every source vertex in one pass, and `Clear` only resets
// its length.
//
// `surfacearea` is the sum of the areas of all triangles added since the last `Clear`, in the order
// they were added.

#include <array>
#include <cstdint>
#include <span>

#include <glm/glm.hpp>

#include "slicing/pod_list.h"

namespace slicing {

// Dense map from source vertex index to new index; a key at or past its length has no entry.
class VertexMap {
 public:
  static constexpr std::int32_t kNone = -1;

  void clear() { slots_.clear(); }
  void reserve(std::size_t keys) { slots_.reserve(keys); }
  bool Contains(std::int32_t key) const {
    return key >= 0 && static_cast<std::size_t>(key) < slots_.size() && slots_[key] != kNone;
  }
  // The entry of `key`; the key must be present.
  std::int32_t operator[](std::int32_t key) const { return slots_[static_cast<std::size_t>(key)]; }
  void Set(std::int32_t key, std::int32_t value);
  std::size_t count() const;  // number of keys with an entry (linear: for tests and tools)

  // The cutter's bulk path: room for keys [0, keys), every slot to be written by the caller.
  std::int32_t* PrepareDense(std::size_t keys) {
    slots_.ResizeUninitialized(keys);
    return slots_.data();
  }
  const std::int32_t* data() const { return slots_.data(); }
  std::size_t span() const { return slots_.size(); }

 private:
  PodList<std::int32_t> slots_;
};

class TempMesh {
 public:
  explicit TempMesh(int vertexCapacity = 0);

  PodList<glm::vec3> vertices;
  PodList<glm::vec3> normals;
  PodList<glm::vec2> uvs;
  PodList<std::int32_t> triangles;
  VertexMap vMapping;
  float surfacearea = 0.0f;

  // Empties every list and the map and sets the surface area to 0 (storage is kept).
  void Clear();

  // Copies source vertex `index` (position, normal, texture coordinate) and maps index to it.
  void AddVertex(std::span<const glm::vec3> ogVertices, std::span<const glm::vec3> ogNormals,
                 std::span<const glm::vec2> ogUvs, int index);
  // Appends a fresh vertex and its index to `triangles` (no area: it is a third of a triangle).
  void AddPoint(const glm::vec3& point, const glm::vec3& normal, const glm::vec2& uv);
  // Adds a whole source triangle through the map.
  void AddOgTriangle(const std::array<int, 3>& indices);
  // Triangle (i1, new v2, i3); the new vertex's normal is normalise(cross(v2 - p1, p3 - v2)).
  void AddSlicedTriangle(int i1, const glm::vec3& v2, const glm::vec2& uv2, int i3);
  // Triangle (i1, new v2, new v3); both new vertices get normalise(cross(v2 - p1, v3 - v2)).
  void AddSlicedTriangle(int i1, const glm::vec3& v2, const glm::vec3& v3, const glm::vec2& uv2,
                         const glm::vec2& uv3);
  // A cap triangle of three fresh vertices with the flat normal and texture coordinate (0, 0).
  void AddTriangle(const std::array<glm::vec3, 3>& points);
  // isTrue[k]: corner k of the source triangle at startIdx was copied into this mesh.
  void ContainsKeys(std::span<const int> triangles, int startIdx, std::array<bool, 3>& isTrue) const;
  // Area of the triangle whose first index stands at position i of `triangles`.
  float GetTriangleArea(int i) const;

 private:
  void AddLastTriangleArea() {
    surfacearea += GetTriangleArea(static_cast<int>(triangles.size()) - 3);
  }
};

}  // namespace slicing
