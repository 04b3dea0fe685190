#pragma once
// Simple meshes made in code: the shapes a scene builds from (track pieces, poles, collectables)
// and the test models. Each has normals, channel-0 UVs and one vertex colour, is centred on its
// local origin (the plane lies in y = 0), and its triangles wind clockwise seen from outside
// (the engine's front-face convention).

#include <memory>

#include <glm/glm.hpp>

#include "engine/mesh/mesh.h"

namespace engine {

// A box of `size` with flat faces (24 vertices).
std::shared_ptr<Mesh> CreateCubeMesh(const glm::vec3& size = glm::vec3(1.0f), const glm::vec4& color = glm::vec4(1.0f));
// A flat rectangle in the xz plane facing +y, `size` along x and z, split into cells.
std::shared_ptr<Mesh> CreatePlaneMesh(const glm::vec2& size = glm::vec2(10.0f), int cells = 1,
                                      const glm::vec4& color = glm::vec4(1.0f));
// An upright cylinder (axis y) with caps.
std::shared_ptr<Mesh> CreateCylinderMesh(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                         const glm::vec4& color = glm::vec4(1.0f));
// A sphere of latitude and longitude rings.
std::shared_ptr<Mesh> CreateSphereMesh(float radius = 0.5f, int rings = 12, int segments = 24,
                                       const glm::vec4& color = glm::vec4(1.0f));

// Appends `part`, placed by `placement`, to `into` (sub-mesh 0 of each); colours come along, or
// `into`'s are filled with white when only one side has them.
void AppendMesh(Mesh& into, const Mesh& part, const glm::mat4& placement = glm::mat4(1.0f));

}  // namespace engine
