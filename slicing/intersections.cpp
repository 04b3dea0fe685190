/*
 * Sorts triangles to the two sides of a plane and splits those that straddle it.
 * TrianglePlaneIntersect loads one triangle into the member arrays, reads its corner sides from
 * the positive mesh's map and calls Intersect for the two edges that leave the lone corner. The
 * vertices must therefore be distributed to both meshes beforehand; sides are not measured again
 * here. As the members are shared scratch, one object must not split two triangles at once.
 */
#include "slicing/intersections.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "slicing/slice_error.h"
#include "slicing/vector_rules.h"

namespace slicing {

bool Intersections::BoundPlaneIntersect(const engine::Bounds& bounds, const Plane& plane) {
  const glm::vec3& c = bounds.center;
  const glm::vec3& e = bounds.extents;
  const glm::vec3& n = plane.normal;
  // How far the box reaches from its centre along the normal. Extents (1, 2, 3) with normal (0, 1,
  // 0) give 2, so a plane exactly 2 from the centre still counts as touching.
  const float r = e.x * std::abs(n.x) + e.y * std::abs(n.y) + e.z * std::abs(n.z);
  return std::abs(plane.GetDistanceToPoint(c)) <= r;
}

bool Intersections::BoundPlaneIntersect(const engine::Mesh& mesh, const Plane& plane) {
  return BoundPlaneIntersect(mesh.bounds(), plane);
}

std::pair<glm::vec3, glm::vec2> Intersections::Intersect(const Plane& plane, const glm::vec3& first,
                                                         const glm::vec3& second, const glm::vec2& uv1,
                                                         const glm::vec2& uv2) {
  const glm::vec3 edge{second.x - first.x, second.y - first.y, second.z - first.z};
  const float len = Magnitude(edge);
  // An edge too short to normalize gets a zero direction, which makes w zero below and ends in the
  // wrong-direction error.
  edgeRay.origin = first;
  edgeRay.direction =
      len > 1e-5f ? glm::vec3(edge.x / len, edge.y / len, edge.z / len) : glm::vec3(0.0f);  // Normalize(edge)
  const glm::vec3& n = plane.normal;
  const float w = Dot(n, edgeRay.direction);
  if (w == 0.0f) throw SliceError(kErrWrongDirection);
  // Solves n·(origin + direction·s) + distance = 0. From (0, 0, -1) to (0, 0, 3) with the plane z
  // = 0, len is 4, w is 1 and s is 1, so r becomes 0.25.
  const float s = (-Dot(n, edgeRay.origin) - plane.distance) / w;
  // Written as a negation so that a NaN is rejected as well.
  if (!(s > 0.0f)) throw SliceError(kErrWrongDirection);
  if (s > len) throw SliceError(kErrOutsideLine);
  const glm::vec3 point = edgeRay.origin + edgeRay.direction * s;
  const float r = std::clamp(s / len, 0.0f, 1.0f);
  const glm::vec2 uv{uv1.x + (uv2.x - uv1.x) * r, uv1.y + (uv2.y - uv1.y) * r};
  return {point, uv};
}

bool Intersections::TrianglePlaneIntersect(std::span<const glm::vec3> vertices, std::span<const glm::vec2> uvs,
                                           std::span<const int> triangles, int startIdx, const Plane& plane,
                                           TempMesh& posMesh, TempMesh& negMesh,
                                           std::array<glm::vec3, 2>& intersectVectors) {
  for (int k = 0; k < 3; ++k) {
    // A negative index becomes a huge unsigned value here, so the single comparison below catches
    // both ends.
    const auto at = static_cast<std::size_t>(startIdx + k);
    if (at >= triangles.size())
      throw std::out_of_range("Index was outside the bounds of the array: triangles[" + std::to_string(at) + "]");
    t[k] = triangles[at];
    const auto vi = static_cast<std::size_t>(t[k]);
    if (t[k] < 0 || vi >= vertices.size())
      throw std::out_of_range("Index was outside the bounds of the array: vertices[" + std::to_string(t[k]) + "]");
    if (vi >= uvs.size())
      throw std::out_of_range("Index was outside the bounds of the array: uvs[" + std::to_string(t[k]) + "]");
    v[k] = vertices[vi];
    u[k] = uvs[vi];
  }
  posMesh.ContainsKeys(triangles, startIdx, positive);

  // All corners agree, so the triangle moves over whole and intersectVectors is left untouched.
  if (positive[0] == positive[1] && positive[1] == positive[2]) {
    (positive[0] ? posMesh : negMesh).AddOgTriangle(t);
    return false;
  }

  // The corner whose side the other two do not share: sides (+, -, -) give 0, (+, -, +) give 1 and
  // (+, +, -) give 2.
  int lone;
  if (positive[0] != positive[1]) {
    lone = positive[0] == positive[2] ? 1 : 0;
  } else {
    lone = 2;
  }
  const int prev = (lone + 2) % 3;
  const int next = (lone + 1) % 3;

  // Both crossings are computed before this triangle adds anything to either mesh, so an edge that
  // throws leaves no partial split behind.
  const auto [xp, uvp] = Intersect(plane, v[lone], v[prev], u[lone], u[prev]);
  const auto [xn, uvn] = Intersect(plane, v[lone], v[next], u[lone], u[next]);

  TempMesh& loneSide = positive[lone] ? posMesh : negMesh;
  TempMesh& otherSide = positive[lone] ? negMesh : posMesh;
  // Sizes from before the adds mark where the new normals begin, so the repair below leaves
  // earlier ones alone.
  const std::size_t loneFirst = loneSide.normals.size(), otherFirst = otherSide.normals.size();
  loneSide.AddSlicedTriangle(t[lone], xn, xp, uvn, uvp);
  otherSide.AddSlicedTriangle(t[prev], xp, uvp, t[next]);
  otherSide.AddSlicedTriangle(t[next], xp, xn, uvp, uvn);
  // New vertices whose piece is too small for a flat normal take the source triangle's.
  bool unusable = false;
  for (std::size_t k = loneFirst; k < loneSide.normals.size(); ++k) unusable |= !IsUnitNormal(loneSide.normals[k]);
  for (std::size_t k = otherFirst; k < otherSide.normals.size(); ++k) unusable |= !IsUnitNormal(otherSide.normals[k]);
  if (unusable) [[unlikely]] {
    const glm::vec3 fallback = RimFallbackNormal(v[0], v[1], v[2], plane.normal);
    for (std::size_t k = loneFirst; k < loneSide.normals.size(); ++k)
      if (!IsUnitNormal(loneSide.normals[k])) loneSide.normals[k] = fallback;
    for (std::size_t k = otherFirst; k < otherSide.normals.size(); ++k)
      if (!IsUnitNormal(otherSide.normals[k])) otherSide.normals[k] = fallback;
  }

  // The swap keeps one direction for the cut: the segment runs opposite to the positive piece's
  // own edge along it, whichever side the lone corner is on.
  if (positive[lone]) {
    intersectVectors[0] = xp;
    intersectVectors[1] = xn;
  } else {
    intersectVectors[0] = xn;
    intersectVectors[1] = xp;
  }
  return true;
}

}  // namespace slicing
