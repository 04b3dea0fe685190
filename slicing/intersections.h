#pragma once
// The cutter's geometric tests: plane against the mesh's bounding box, plane against one edge, and
// the split of one triangle. The fields are scratch storage for the triangle being split, written
// afresh for every triangle.

#include <array>
#include <span>
#include <utility>

#include <glm/glm.hpp>

#include "engine/mesh/mesh.h"
#include "slicing/plane.h"
#include "slicing/temp_mesh.h"

namespace slicing {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f};  // unit length, or zero for an edge shorter than 1e-5
};

class Intersections {
 public:
  std::array<glm::vec3, 3> v{};
  std::array<glm::vec2, 3> u{};
  std::array<int, 3> t{};
  std::array<bool, 3> positive{};
  Ray edgeRay;

  // True when the plane touches the mesh's local bounding box (centre c, half-extents e):
  // |n·c + d| <= e.x·|n.x| + e.y·|n.y| + e.z·|n.z|.
  static bool BoundPlaneIntersect(const engine::Mesh& mesh, const Plane& plane);
  static bool BoundPlaneIntersect(const engine::Bounds& bounds, const Plane& plane);

  // Crossing of the segment first -> second with the plane, measured from `first`, and its
  // interpolated texture coordinate. Throws SliceError "Line-Plane intersect in wrong direction"
  // when the edge is parallel to the plane (or shorter than 1e-5) or the crossing lies at or behind
  // `first`, and "Intersect outside of line" when it lies beyond `second`.
  std::pair<glm::vec3, glm::vec2> Intersect(const Plane& plane, const glm::vec3& first, const glm::vec3& second,
                                            const glm::vec2& uv1, const glm::vec2& uv2);

  // Splits the source triangle at startIdx. A triangle wholly on one side is added whole to that
  // side's mesh (false); a crossing one adds (L, Xn, Xp) to the lone corner's side and (P, Xp, N),
  // (N, Xp, Xn) to the other, keeping the source winding, and writes the cut segment, (Xp, Xn)
  // when the lone corner is positive and (Xn, Xp) otherwise (true). Corner sides come from
  // posMesh's vertex map. A new vertex whose piece's flat normal is zero gets the source
  // triangle's normal instead (RimFallbackNormal in vector_rules.h): every new normal is unit.
  bool TrianglePlaneIntersect(std::span<const glm::vec3> vertices, std::span<const glm::vec2> uvs,
                              std::span<const int> triangles, int startIdx, const Plane& plane, TempMesh& posMesh,
                              TempMesh& negMesh, std::array<glm::vec3, 2>& intersectVectors);
};

}  // namespace slicing
