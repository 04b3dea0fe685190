#pragma once
// The vector rules the cutter relies on, in 32-bit floats. Their thresholds are part of the cutter's
// behaviour: 1e-5 for normalising, 9.99999944e-11 (one float step below 1e-10) for "same point",
// 1e-15 for the angle. Expressions are written out in a fixed order so that results do not depend
// on the vector library.

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/mesh/mesh_normals.h"

namespace slicing {

inline float Dot(const glm::vec3& a, const glm::vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float SqrMagnitude(const glm::vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
inline float Magnitude(const glm::vec3& v) { return std::sqrt(SqrMagnitude(v)); }
inline glm::vec3 Cross(const glm::vec3& a, const glm::vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// v divided by its length when the length is greater than 1e-5, otherwise the zero vector.
inline glm::vec3 Normalize(const glm::vec3& v) {
  const float length = Magnitude(v);
  if (length > 1e-5f) return {v.x / length, v.y / length, v.z / length};
  return glm::vec3(0.0f);
}

inline constexpr float kSamePointSqr = 9.99999944e-11f;
// Two points are the same point when their squared distance is below 9.99999944e-11.
inline bool SamePoint(const glm::vec3& a, const glm::vec3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz < kSamePointSqr;
}

inline constexpr float kRadToDeg = 57.29578f;
inline constexpr float kDegToRad = 0.0174532924f;

// Angle between a and b in degrees: 0 when sqrt(|a|²·|b|²) < 1e-15, else
// arccos(clamp(a·b / that, -1, 1)) · 57.29578.
inline float Angle(const glm::vec3& a, const glm::vec3& b) {
  const float r = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
  if (r < 1e-15f) return 0.0f;
  return std::acos(std::clamp(Dot(a, b) / r, -1.0f, 1.0f)) * kRadToDeg;
}

// Angle(a, b) > thresholdDegrees, without the arccosine where the answer is already known: the
// arccosine of the largest float below 1 is about 3.45e-4 radians (0.0198 degrees), so for smaller
// thresholds the angle exceeds the threshold exactly when the clamped cosine is below 1.
inline bool AngleGreaterThan(const glm::vec3& a, const glm::vec3& b, float thresholdDegrees) {
  const float r = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
  if (r < 1e-15f) return 0.0f > thresholdDegrees;
  const float c = std::clamp(Dot(a, b) / r, -1.0f, 1.0f);
  if (c >= 1.0f) return 0.0f > thresholdDegrees;
  if (thresholdDegrees < 0.0197f) return true;
  return std::acos(c) * kRadToDeg > thresholdDegrees;
}

// Area of the triangle (A, B, C): with a = C - A and b = B - A, 0.5·|a|·|b|·sin(angle(b, a)),
// which is 0 when |a|·|b| < 1e-15. The sine of the angle is taken through the identity
// |a|·|b|·sin = |a × b|, one square root instead of an arccosine and a sine per triangle.
inline float TriangleArea(const glm::vec3& A, const glm::vec3& B, const glm::vec3& C) {
  const glm::vec3 a{C.x - A.x, C.y - A.y, C.z - A.z};
  const glm::vec3 b{B.x - A.x, B.y - A.y, B.z - A.z};
  const glm::vec3 c = Cross(a, b);
  const float c2 = SqrMagnitude(c);
  // |a × b|² <= |a|²·|b|², so the degenerate guard can only apply to tiny cross products.
  if (c2 < 1e-29f) [[unlikely]] {
    if (std::sqrt(SqrMagnitude(a) * SqrMagnitude(b)) < 1e-15f) return 0.0f;
  }
  return 0.5f * std::sqrt(c2);
}

// Normals the rules would leave zero. The flat normals of new vertices are Normalize(cross
// product), and a cross product's length is twice its triangle's area: the pieces of small or
// thin source triangles (a model measured in metres with millimetre detail), and a piece that a
// crossing at the very end of an edge makes degenerate, fall under the 1e-5 threshold. A zero
// normal is invalid in a written mesh file and unlit on screen, so the cutter uses these instead:
// - a rim vertex: the flat normal of the source triangle (a, b, c) it was cut from, in its own
//   winding and normalised at any length; for a degenerate source triangle, the plane's normal;
// - a cap vertex: the cap's facing, -n on the positive half and +n on the negative one.

// True for the unit normals the rules make; false for the zero vector (and NaN).
inline bool IsUnitNormal(const glm::vec3& n) { return SqrMagnitude(n) > 0.5f; }

inline glm::vec3 RimFallbackNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                   const glm::vec3& planeNormal) {
  const glm::vec3 face = engine::UnitOrZero(Cross(glm::vec3(b.x - a.x, b.y - a.y, b.z - a.z),
                                                  glm::vec3(c.x - b.x, c.y - b.y, c.z - b.z)));
  return IsUnitNormal(face) ? face : planeNormal;
}

}  // namespace slicing
