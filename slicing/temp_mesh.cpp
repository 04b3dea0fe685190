/*
 * Grows one half of a cut by appending to parallel position, normal and texture coordinate lists
 * and to an index list. A source vertex needs its map entry before a triangle can name it, because
 * the triangle methods look source indices up in the map and throw when one is absent. They finish
 * by adding the area of the last three indices, so all three must be in place by then.
 */
#include "slicing/temp_mesh.h"

#include <stdexcept>
#include <string>

#include "slicing/vector_rules.h"

namespace slicing {

void VertexMap::Set(std::int32_t key, std::int32_t value) {
  // A negative key would become a huge slot number in the cast below.
  if (key < 0) throw std::out_of_range("vertex map key " + std::to_string(key) + " is negative");
  const auto slot = static_cast<std::size_t>(key);
  if (slot >= slots_.size()) {
    const std::size_t old = slots_.size();
    slots_.ResizeUninitialized(slot + 1);
    // Growing leaves new slots unwritten, so the gap is filled with kNone; otherwise Contains
    // could take leftover values for entries. With length 2, Set(5, 7) writes -1 to slots 2, 3 and
    // 4, then 7 to slot 5.
    for (std::size_t i = old; i < slot; ++i) slots_[i] = kNone;
  }
  slots_[slot] = value;
}

std::size_t VertexMap::count() const {
  std::size_t n = 0;
  for (std::int32_t v : slots_) n += v != kNone;
  return n;
}

TempMesh::TempMesh(int vertexCapacity) {
  const auto capacity = static_cast<std::size_t>(vertexCapacity > 0 ? vertexCapacity : 0);
  vertices.reserve(capacity);
  normals.reserve(capacity);
  uvs.reserve(capacity);
  triangles.reserve(capacity * 3);
  vMapping.reserve(capacity);
}

void TempMesh::Clear() {
  vertices.clear();
  normals.clear();
  uvs.clear();
  triangles.clear();
  vMapping.clear();
  surfacearea = 0.0f;
}

namespace {
[[noreturn]] void MissingEntry(const char* list, int index, std::size_t size) {
  throw std::out_of_range(std::string("Index was outside the bounds of the array: ") + list + "[" +
                          std::to_string(index) + "] of " + std::to_string(size));
}
}  // namespace

void TempMesh::AddVertex(std::span<const glm::vec3> ogVertices, std::span<const glm::vec3> ogNormals,
                         std::span<const glm::vec2> ogUvs, int index) {
  const auto i = static_cast<std::size_t>(index);
  if (index < 0 || i >= ogVertices.size()) MissingEntry("vertices", index, ogVertices.size());
  // The length before the push is the index the copy will get.
  vMapping.Set(index, static_cast<std::int32_t>(vertices.size()));
  vertices.push_back(ogVertices[i]);
  if (i >= ogNormals.size()) MissingEntry("normals", index, ogNormals.size());
  normals.push_back(ogNormals[i]);
  if (i >= ogUvs.size()) MissingEntry("uvs", index, ogUvs.size());
  uvs.push_back(ogUvs[i]);
}

void TempMesh::AddPoint(const glm::vec3& point, const glm::vec3& normal, const glm::vec2& uv) {
  triangles.push_back(static_cast<std::int32_t>(vertices.size()));
  vertices.push_back(point);
  normals.push_back(normal);
  uvs.push_back(uv);
}

void TempMesh::AddOgTriangle(const std::array<int, 3>& indices) {
  // All three corners are checked before the first push, so a missing key adds no part of a
  // triangle.
  for (int k = 0; k < 3; ++k) {
    if (!vMapping.Contains(indices[k]))
      throw std::out_of_range("The given key '" + std::to_string(indices[k]) + "' was not present in the vertex map");
  }
  triangles.push_back(vMapping[indices[0]]);
  triangles.push_back(vMapping[indices[1]]);
  triangles.push_back(vMapping[indices[2]]);
  AddLastTriangleArea();
}

void TempMesh::AddSlicedTriangle(int i1, const glm::vec3& v2, const glm::vec2& uv2, int i3) {
  if (!vMapping.Contains(i1) || !vMapping.Contains(i3))
    throw std::out_of_range("The given key was not present in the vertex map");
  const std::int32_t m1 = vMapping[i1];
  const std::int32_t m3 = vMapping[i3];
  const glm::vec3 p1 = vertices[m1], p3 = vertices[m3];
  // Crossing consecutive edges gives a normal that follows the winding p1, v2, p3. Tiny pieces get
  // a zero normal: perpendicular legs of 0.003 give a length of 9e-6, under the 1e-5 limit of
  // Normalize.
  const glm::vec3 normal = Normalize(Cross(v2 - p1, p3 - v2));
  triangles.push_back(m1);
  // This also appends the index of v2, so it must stand between the pushes of m1 and m3 to keep
  // the winding.
  AddPoint(v2, normal, uv2);
  triangles.push_back(m3);
  AddLastTriangleArea();
}

void TempMesh::AddSlicedTriangle(int i1, const glm::vec3& v2, const glm::vec3& v3, const glm::vec2& uv2,
                                 const glm::vec2& uv3) {
  if (!vMapping.Contains(i1)) throw std::out_of_range("The given key was not present in the vertex map");
  const std::int32_t m1 = vMapping[i1];
  const glm::vec3 p1 = vertices[m1];
  const glm::vec3 normal = Normalize(Cross(v2 - p1, v3 - v2));
  triangles.push_back(m1);
  AddPoint(v2, normal, uv2);
  AddPoint(v3, normal, uv3);
  AddLastTriangleArea();
}

void TempMesh::AddTriangle(const std::array<glm::vec3, 3>& points) {
  const glm::vec3 normal = Normalize(Cross(points[1] - points[0], points[2] - points[1]));
  const glm::vec2 zero(0.0f);
  AddPoint(points[0], normal, zero);
  AddPoint(points[1], normal, zero);
  AddPoint(points[2], normal, zero);
  AddLastTriangleArea();
}

void TempMesh::ContainsKeys(std::span<const int> tris, int startIdx, std::array<bool, 3>& isTrue) const {
  for (int k = 0; k < 3; ++k) isTrue[k] = vMapping.Contains(tris[static_cast<std::size_t>(startIdx + k)]);
}

float TempMesh::GetTriangleArea(int i) const {
  const auto at = static_cast<std::size_t>(i);
  // The caller must pass an i that has two more indices after it.
  return TriangleArea(vertices[triangles[at]], vertices[triangles[at + 1]], vertices[triangles[at + 2]]);
}

}  // namespace slicing
