#include "engine/physics/bullet/shape_factory.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <LinearMath/btConvexHullComputer.h>

#include "engine/physics/bullet/bullet_math.h"
#include "engine/mesh/mesh.h"

namespace engine::detail {
namespace {
// Bullet rounds convex shapes by a margin. Hulls are shrunk by it first, so that with the margin
// added back they keep the mesh's size.
constexpr btScalar kHullMargin = 0.01f;
constexpr btScalar kBoxMargin = 0.04f;
// Contact tests walk every hull point; finer hulls are reduced to the support points of 42
// directions, which keeps a piece's shape to within a few percent of its size.
constexpr int kMaxHullPoints = 42;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

// The support points of 42 directions (btShapeHull) of a hull's corners, for a hull finer than
// contact tests want. Not `solid()` when they are fewer than four: the corners are then kept.
class ReducedHull {
 public:
  ReducedHull(const btVector3* corners, int count) : shape_(&corners[0].x(), count, sizeof(btVector3)), reduced_(&shape_) {
    shape_.setMargin(0);
    solid_ = reduced_.buildHull(0) && reduced_.numVertices() >= 4;
  }
  ReducedHull(const ReducedHull&) = delete;
  ReducedHull& operator=(const ReducedHull&) = delete;
  bool solid() const { return solid_; }
  const btVector3* points() const { return reduced_.getVertexPointer(); }
  int count() const { return reduced_.numVertices(); }

 private:
  btConvexHullShape shape_;
  btShapeHull reduced_;  // refers to shape_
  bool solid_ = false;
};

BuiltShape Error(std::string message) {
  BuiltShape built;
  built.error = std::move(message);
  return built;
}

BuiltShape Box(const ShapeDescription& d, const glm::vec3& scale) {
  const glm::vec3 half = glm::abs(d.size * scale) * 0.5f;
  auto box = std::make_unique<btBoxShape>(ToBullet(half));
  const float smallest = std::min({half.x, half.y, half.z});
  box->setMargin(std::min<btScalar>(kBoxMargin, smallest * 0.2f));
  BuiltShape built;
  built.shape = std::move(box);
  built.offset = d.center * scale;
  return built;
}

BuiltShape Sphere(const ShapeDescription& d, const glm::vec3& scale) {
  BuiltShape built;
  const float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  built.shape = std::make_unique<btSphereShape>(std::abs(d.radius) * s);
  built.offset = d.center * scale;
  return built;
}

// Capsule along `axis`; `height` includes both caps.
std::unique_ptr<btCollisionShape> MakeCapsule(int axis, float radius, float height) {
  const float cylinder = std::max(0.0f, height - 2.0f * radius);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
  return std::make_unique<btCapsuleShape>(radius, cylinder);
}

BuiltShape Capsule(const ShapeDescription& d, const glm::vec3& scale) {
  const int axis = d.direction;
  const int first = (axis + 1) % 3, second = (axis + 2) % 3;
  BuiltShape built;
  built.shape = MakeCapsule(axis, std::abs(d.radius) * MaxAbs(scale[first], scale[second]),
                            std::abs(d.height) * std::abs(scale[axis]));
  built.offset = d.center * scale;
  return built;
}

BuiltShape Hull(const Mesh& mesh, const glm::vec3& scale) {
  std::vector<float> points;
  HullPoints(mesh, scale, points);
  BuiltShape built = HullOfPoints(points);
  if (!built.error.empty()) built.error = "its mesh \"" + mesh.name() + "\" has no hull (" + built.error + ")";
  return built;
}

BuiltShape Triangles(const Mesh& mesh, const glm::vec3& scale) {
  BuiltShape built;
  for (const glm::vec3& v : mesh.vertices()) {
    const glm::vec3 p = v * scale;
    built.triangleVertices.insert(built.triangleVertices.end(), {p.x, p.y, p.z});
  }
  for (int subMesh = 0; subMesh < mesh.subMeshCount(); ++subMesh) {
    const auto& triangles = mesh.GetTriangles(subMesh);
    built.triangleIndices.insert(built.triangleIndices.end(), triangles.begin(), triangles.end());
  }
  if (built.triangleIndices.empty()) return Error("its mesh \"" + mesh.name() + "\" has no triangles");
  for (int index : built.triangleIndices)
    if (index < 0 || static_cast<std::size_t>(index) >= mesh.vertexCount())
      return Error("its mesh \"" + mesh.name() + "\" has a triangle index (" + std::to_string(index) +
                   ") beyond its vertices");
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(built.triangleIndices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(built.triangleIndices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(mesh.vertexCount());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(built.triangleVertices.data());
  part.m_vertexStride = 3 * sizeof(btScalar);
  built.triangleArray = std::make_unique<btTriangleIndexVertexArray>();
  built.triangleArray->addIndexedMesh(part, PHY_INTEGER);
  built.shape = std::make_unique<btBvhTriangleMeshShape>(built.triangleArray.get(), true);
  return built;
}
}  // namespace

void HullPoints(const Mesh& mesh, const glm::vec3& scale, std::vector<float>& points) {
  const auto& vertices = mesh.vertices();
  points.clear();
  points.reserve(vertices.size() * 3);
  for (const glm::vec3& v : vertices) {
    const glm::vec3 p = v * scale;
    points.insert(points.end(), {p.x, p.y, p.z});
  }
}

BuiltShape HullOfPoints(const std::vector<float>& points) {
  const int pointCount = static_cast<int>(points.size() / 3);
  btConvexHullComputer computer;
  // A fine hull is reduced to the support points of 42 directions before it is shrunk by the
  // margin: the shrink (exact, face by face) costs four times the hull itself on a hull of a few
  // hundred corners, and little on the reduced one. Fewer points than that make no fine hull.
  std::optional<ReducedHull> exactReduced;
  if (pointCount > kMaxHullPoints) {
    computer.compute(points.data(), 3 * sizeof(float), pointCount, 0, 0);  // exact: cheap even for thousands
    if (computer.vertices.size() > kMaxHullPoints) exactReduced.emplace(&computer.vertices[0], computer.vertices.size());
  }
  if (exactReduced && exactReduced->solid())
    computer.compute(&exactReduced->points()[0].x(), sizeof(btVector3), exactReduced->count(), kHullMargin, 0.25f);
  else
    computer.compute(points.data(), 3 * sizeof(float), pointCount, kHullMargin, 0.25f);
  if (computer.vertices.size() == 0) return Error("fewer than one distinct vertex");
  const btVector3* hullPoints = &computer.vertices[0];
  int count = computer.vertices.size();
  std::optional<ReducedHull> reduced;
  if (count > kMaxHullPoints && reduced.emplace(hullPoints, count).solid()) {
    hullPoints = reduced->points();
    count = reduced->count();
  }
  btVector3 centroid(0, 0, 0);
  for (int i = 0; i < count; ++i) centroid += hullPoints[i];
  centroid /= static_cast<btScalar>(count);
  auto hull = std::make_unique<btConvexHullShape>();
  hull->setMargin(kHullMargin);  // before the box is cached: it includes the margin
  for (int i = 0; i < count; ++i) hull->addPoint(hullPoints[i] - centroid, false);
  hull->recalcLocalAabb();
  BuiltShape built;
  built.shape = std::move(hull);
  built.offset = ToGlm(centroid);
  return built;
}

bool BuildsHull(const ShapeDescription& d, const Mesh* mesh, const glm::vec3& scale, bool convexOnly) {
  if (!Finite(scale) || !Finite(d.size) || !Finite(d.center) || !std::isfinite(d.radius) || !std::isfinite(d.height)) return false;
  if (d.kind != ShapeKind::ConvexMesh && !(d.kind == ShapeKind::TriangleMesh && convexOnly)) return false;
  return mesh && mesh->vertexCount() > 0;
}

BuiltShape BuildShape(const ShapeDescription& d, const Mesh* mesh, const glm::vec3& scale, bool convexOnly) {
  if (!Finite(scale)) return Error("its object's scale is not finite");
  if (!Finite(d.size) || !Finite(d.center) || !std::isfinite(d.radius) || !std::isfinite(d.height))
    return Error("its size, center, radius or height is not finite");
  switch (d.kind) {
    case ShapeKind::Box: return Box(d, scale);
    case ShapeKind::Sphere: return Sphere(d, scale);
    case ShapeKind::Capsule:
      if (d.direction < 0 || d.direction > 2)
        return Error("its direction is " + std::to_string(d.direction) + " (0 x, 1 y or 2 z)");
      return Capsule(d, scale);
    case ShapeKind::Controller: {
      BuiltShape built;
      built.shape = MakeCapsule(1, std::abs(d.radius) * MaxAbs(scale.x, scale.z), std::abs(d.height) * std::abs(scale.y));
      return built;  // the controller places its capsule itself: no offset
    }
    case ShapeKind::ConvexMesh:
    case ShapeKind::TriangleMesh:
      if (!mesh) return Error("it has no mesh (no sharedMesh and none on its object)");
      if (mesh->vertexCount() == 0) return Error("its mesh \"" + mesh->name() + "\" has no vertices");
      if (d.kind == ShapeKind::TriangleMesh && !convexOnly) return Triangles(*mesh, scale);
      return Hull(*mesh, scale);
  }
  return Error("its shape kind is unknown");
}

}  // namespace engine::detail
