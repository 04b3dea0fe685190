#pragma once
// The cutting plane: a unit normal n and an offset d. The signed distance of a point p is
// n·p + d; the positive side is where that distance is >= 0 (a point exactly on the plane is
// positive), the negative side where it is < 0 or not a number.

#include <glm/glm.hpp>

namespace slicing {

struct Plane {
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;

  Plane() = default;
  Plane(const glm::vec3& n, float d) : normal(n), distance(d) {}
  // The plane through `point` with the normal `n` (taken as given: pass a unit vector).
  static Plane FromNormalAndPoint(const glm::vec3& n, const glm::vec3& point) {
    return Plane(n, -(n.x * point.x + n.y * point.y + n.z * point.z));
  }

  float GetDistanceToPoint(const glm::vec3& p) const {
    return normal.x * p.x + normal.y * p.y + normal.z * p.z + distance;
  }
  bool GetSide(const glm::vec3& p) const { return GetDistanceToPoint(p) >= 0.0f; }
};

}  // namespace slicing
