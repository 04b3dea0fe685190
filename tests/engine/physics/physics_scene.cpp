/*
 * Builds the box meshes that tests hand to MeshTable.
 */
#include "physics_scene.h"

namespace physicstest {

std::shared_ptr<engine::Mesh> BoxMesh(const glm::vec3& low, const glm::vec3& high) {
  auto mesh = std::make_shared<engine::Mesh>("box");
  std::vector<glm::vec3> corners;
  // The bits of i choose low or high for x, y and z: corner 5 is (high.x, low.y, high.z). The
  // triangle indices depend on this numbering.
  for (int i = 0; i < 8; ++i)
    corners.emplace_back(i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z);
  mesh->SetVertices(corners);
  const std::vector<int> triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                      2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  mesh->SetTriangles(triangles);
  return mesh;
}

}  // namespace physicstest
