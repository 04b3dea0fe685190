#pragma once
// Builds the Bullet shape of a collider from its description and its object's world scale
// (engine-internal). Scale is baked into the shape, so shapes live in unscaled frames.

#include <memory>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>

#include "engine/physics/collider.h"

namespace engine::detail {

struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  // Storage a triangle mesh shape points into.
  std::unique_ptr<btTriangleIndexVertexArray> triangleArray;
  std::vector<btScalar> triangleVertices;
  std::vector<int> triangleIndices;
  // Origin of the shape in the object's frame (object axes, world units): the box centre, the
  // hull's centroid, ...
  glm::vec3 offset{0.0f};
  // Set when the description cannot give a shape (the collider is then left out).
  std::string error;
};

// `mesh` is the mesh of mesh shapes; `convexOnly` turns a triangle mesh into its hull (a dynamic
// body cannot carry triangles).
BuiltShape BuildShape(const ShapeDescription& description, const Mesh* mesh, const glm::vec3& scale, bool convexOnly);

// Whether BuildShape, given the same, builds a convex hull of the mesh (and nothing else can fail
// first): such a shape is HullOfPoints of the mesh's HullPoints, bit for bit, and can be built
// from those points on another thread.
bool BuildsHull(const ShapeDescription& description, const Mesh* mesh, const glm::vec3& scale, bool convexOnly);
// The mesh's vertices times `scale`, as x, y, z floats, into `points` (its room is reused).
void HullPoints(const Mesh& mesh, const glm::vec3& scale, std::vector<float>& points);
// The convex hull of `points` (x, y, z floats). Touches nothing else, so hulls can be built on
// several threads at once. When the points have no hull, `error` says why (without the mesh's
// name, which the caller adds).
BuiltShape HullOfPoints(const std::vector<float>& points);

}  // namespace engine::detail
