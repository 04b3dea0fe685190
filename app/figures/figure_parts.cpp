/*
 * Places primitive parts, merges them into a figure's mesh and finally shifts the whole mesh onto
 * the ground, which has to follow the last part added.
 */
#include "app/figures/figure_parts.h"

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace figures {

// The last factor acts first: a point is scaled along the part's own axes, turned about z, x and
// y, then moved.
glm::mat4 At(const glm::vec3& position, const glm::vec3& degrees, const glm::vec3& scale) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m = glm::rotate(m, glm::radians(degrees.y), glm::vec3(0, 1, 0));
  m = glm::rotate(m, glm::radians(degrees.x), glm::vec3(1, 0, 0));
  m = glm::rotate(m, glm::radians(degrees.z), glm::vec3(0, 0, 1));
  return glm::scale(m, scale);
}

void AddLimb(engine::Mesh& mesh, const glm::vec3& from, const glm::vec3& to, float r0, float r1, const glm::vec4& color,
             bool joints) {
  engine::AppendMesh(mesh, *CreateFrustumMesh(r0, r1, 1.0f, 14, color), Between(from, to));
  if (!joints) return;
  engine::AppendMesh(mesh, *engine::CreateSphereMesh(r0, 8, 14, color), At(from));
  engine::AppendMesh(mesh, *engine::CreateSphereMesh(r1, 8, 14, color), At(to));
}

void StandOnGround(engine::Mesh& mesh) {
  const engine::Bounds box = mesh.bounds();
  // A box from y = -0.1 to 2.3 is raised by 0.1.
  const glm::vec3 shift(-box.center.x, -box.min().y, -box.center.z);
  std::vector<glm::vec3> vertices = mesh.vertices();
  for (glm::vec3& vertex : vertices) vertex += shift;
  mesh.SetVertices(vertices);
  mesh.RecalculateBounds();
  mesh.RecalculateTangents();
}

}  // namespace figures
