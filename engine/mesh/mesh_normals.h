#pragma once
// Repair of the normals a mesh file brings: real exported files hold zero normals (`vn 0 0 0`),
// non-finite ones and ones that are not quite unit length, and everything written from such a
// mesh (the halves of a cut, a re-export) would carry them on. Readers call RepairNormals once the
// positions, normals and triangles are in place.
//
// After the repair every normal is unit length (within float rounding):
// - a finite normal of non-zero length is divided by its length (its direction is kept);
// - a zero normal, or one with a NaN or infinite component, is replaced by the computed vertex
//   normal: the area-weighted sum of the face normals of the triangles that use
//   the vertex, normalised;
// - a vertex whose computed normal is zero too (it is in no triangle, or only in degenerate ones)
//   gets (0, 1, 0), as Mesh::RecalculateNormals gives it.
// Lengths are measured after scaling by the largest component, so tiny and huge (but finite)
// vectors keep their direction instead of underflowing to zero or overflowing to infinity.

#include <cstddef>
#include <span>

#include <glm/glm.hpp>

namespace engine {

class Mesh;

// `normals` is parallel to `positions`; each triangle list holds three indices a triangle, all
// below positions.size() (lists are read, not checked: the readers check their indices first).
// Returns how many normals were replaced (not counting those only normalised).
std::size_t RepairNormals(std::span<const glm::vec3> positions, std::span<const std::span<const int>> triangleLists,
                          std::span<glm::vec3> normals);
std::size_t RepairNormals(std::span<const glm::vec3> positions, std::span<const int> triangles,
                          std::span<glm::vec3> normals);
// The same over every sub-mesh of `mesh`; a mesh without normals gets computed ones throughout.
std::size_t RepairNormals(Mesh& mesh);

// `v` divided by its length, or the zero vector when `v` is zero or not finite (no threshold:
// any representable direction survives).
glm::vec3 UnitOrZero(const glm::vec3& v);

}  // namespace engine
