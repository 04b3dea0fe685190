#include "authoring/sector_generator.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/mesh/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace authoring {

int SectorGenerator::minStepAngle = 4;

namespace {

struct Ring {
  glm::vec3 position;  // on the inner radius, y = 0
  glm::vec3 outward;   // unit radial direction (the turned marker's forward axis)
};

// The rings of the sweep. Each ring is computed from its own angle rather than by turning the
// previous one again, so a full turn closes exactly instead of drifting by rounding.
std::vector<Ring> Sweep(float sectorAngle, float radius) {
  engine::World& world = engine::World::Current();
  engine::GameObject* marker = world.CreateObject("Dummy");
  marker->SetTag("Temp");
  marker->transform().SetPosition(glm::vec3(0.0f, 0.0f, radius));

  std::vector<Ring> rings;
  const int n = SectorGenerator::SegmentCount(sectorAngle);
  if (n < 0) return rings;
  const float step = n > 0 ? sectorAngle / static_cast<float>(n) : 0.0f;
  rings.reserve(static_cast<std::size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) {
    const float turn = glm::radians(step * static_cast<float>(k));
    const glm::vec3 outward(std::sin(turn), 0.0f, std::cos(turn));
    rings.push_back(Ring{outward * radius, outward});
  }
  // The marker ends where the sweep ended, turned with it.
  marker->transform().SetPositionAndRotation(rings.back().position,
                                             engine::QuatFromEulerDegrees(glm::vec3(0.0f, step * static_cast<float>(n), 0.0f)));
  return rings;
}

engine::Transform* MakeSectorObject(std::vector<glm::vec3> vertices, const std::vector<int>& triangles,
                                    const engine::Color& color, const std::shared_ptr<engine::Material>& mat, bool useMaterial) {
  auto mesh = std::make_shared<engine::Mesh>("Sector");
  const std::vector<glm::vec2> uv(vertices.size(), glm::vec2(0.0f));
  mesh->SetVertices(vertices);
  mesh->SetTriangles(triangles);
  mesh->SetUVs(uv);
  mesh->RecalculateNormals();

  engine::GameObject* object = engine::World::Current().CreateObject("Sector");
  object->AddComponent<engine::MeshFilter>()->SetMesh(mesh);
  auto* renderer = object->AddComponent<engine::MeshRenderer>();
  if (useMaterial && mat) renderer->SetSharedMaterial(mat);
  renderer->material()->SetColor(color);
  return &object->transform();
}

void AddTriangle(std::vector<int>& triangles, int a, int b, int c) {
  triangles.push_back(a);
  triangles.push_back(b);
  triangles.push_back(c);
}

// The four corners of a ring of the slab: inner bottom, inner top, outer top, outer bottom.
void Corners(const Ring& ring, float height, float thickness, glm::vec3 (&corners)[4]) {
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  corners[0] = ring.position;
  corners[1] = ring.position + height * up;
  corners[2] = ring.position + height * up + thickness * ring.outward;
  corners[3] = ring.position + thickness * ring.outward;
}

}  // namespace

int SectorGenerator::SegmentCount(float sectorAngle) {
  if (!std::isfinite(sectorAngle)) throw std::invalid_argument("the sector angle is not a finite number");
  return static_cast<int>(std::ceil(sectorAngle / static_cast<float>(minStepAngle)));
}

engine::Transform* SectorGenerator::CreateSector(float sectorAngle, float radius, const engine::Color& color,
                                                 std::shared_ptr<engine::Material> mat) {
  const std::vector<Ring> rings = Sweep(sectorAngle, radius);
  std::vector<glm::vec3> vertices{glm::vec3(0.0f)};
  for (const Ring& ring : rings) vertices.push_back(ring.position);
  std::vector<int> triangles;
  for (int k = 0; k + 1 < static_cast<int>(rings.size()); ++k) AddTriangle(triangles, k + 1, k + 2, 0);
  return MakeSectorObject(std::move(vertices), triangles, color, mat, false);
}

engine::Transform* SectorGenerator::CreateHollowCylinder(float sectorAngle, float radius, float height, float thickness,
                                                         const engine::Color& color, std::shared_ptr<engine::Material> mat) {
  const std::vector<Ring> rings = Sweep(sectorAngle, radius);
  std::vector<glm::vec3> vertices;
  vertices.reserve(rings.size() * 4);
  for (const Ring& ring : rings) {
    glm::vec3 corners[4];
    Corners(ring, height, thickness, corners);
    vertices.insert(vertices.end(), corners, corners + 4);
  }
  std::vector<int> triangles;
  for (int k = 0; k + 1 < static_cast<int>(rings.size()); ++k) {
    const int b = 4 * k;
    AddTriangle(triangles, b, b + 1, b + 4);  // inner wall
    AddTriangle(triangles, b + 1, b + 5, b + 4);
    AddTriangle(triangles, b + 1, b + 2, b + 5);  // top
    AddTriangle(triangles, b + 2, b + 6, b + 5);
    AddTriangle(triangles, b + 2, b + 3, b + 7);  // outer wall
    AddTriangle(triangles, b + 2, b + 7, b + 6);
    AddTriangle(triangles, b, b + 4, b + 3);  // bottom
    AddTriangle(triangles, b + 4, b + 7, b + 3);
    AddTriangle(triangles, b, b + 3, b + 1);  // end face at ring k
    AddTriangle(triangles, b + 1, b + 3, b + 2);
    AddTriangle(triangles, b + 4, b + 5, b + 7);  // end face at ring k + 1
    AddTriangle(triangles, b + 7, b + 5, b + 6);
  }
  return MakeSectorObject(std::move(vertices), triangles, color, mat, true);
}

engine::Transform* SectorGenerator::CreateHollowCylinderPlane(float sectorAngle, float radius, float height, float thickness,
                                                              const engine::Color& color, std::shared_ptr<engine::Material> mat) {
  const std::vector<Ring> rings = Sweep(sectorAngle, radius);
  std::vector<glm::vec3> vertices;
  vertices.reserve(rings.size() * 12);
  for (const Ring& ring : rings) {
    glm::vec3 corners[4];
    Corners(ring, height, thickness, corners);
    for (const glm::vec3& corner : corners) vertices.insert(vertices.end(), 3, corner);
  }
  // Which copy of a corner serves which face type, the same at both rings of a segment:
  //   inner bottom 0 inner wall, 1 end, 2 bottom    inner top    3 inner wall, 4 end, 5 top
  //   outer top    6 top, 7 outer wall, 8 end       outer bottom 9 end, 10 outer wall, 11 bottom
  // Sharing a copy between two face types would blend their normals and band the walls.
  std::vector<int> triangles;
  for (int k = 0; k + 1 < static_cast<int>(rings.size()); ++k) {
    const int b = 12 * k;
    const int n = b + 12;  // ring k + 1
    AddTriangle(triangles, b, b + 3, n);  // inner wall
    AddTriangle(triangles, b + 3, n + 3, n);
    AddTriangle(triangles, b + 5, b + 6, n + 5);  // top
    AddTriangle(triangles, b + 6, n + 6, n + 5);
    AddTriangle(triangles, b + 9, b + 8, b + 1);  // end face at ring k
    AddTriangle(triangles, b + 8, b + 4, b + 1);
    AddTriangle(triangles, b + 7, b + 10, n + 10);  // outer wall
    AddTriangle(triangles, b + 7, n + 10, n + 7);
    AddTriangle(triangles, n + 9, n + 1, n + 8);  // end face at ring k + 1
    AddTriangle(triangles, n + 8, n + 1, n + 4);
    AddTriangle(triangles, b + 11, b + 2, n + 2);  // bottom
    AddTriangle(triangles, b + 11, n + 2, n + 11);
  }
  return MakeSectorObject(std::move(vertices), triangles, color, mat, true);
}

}  // namespace authoring
