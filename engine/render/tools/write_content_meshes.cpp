// Writes the simple vertex-coloured models of content/meshes/ from the primitive shapes, so the
// files in the repository can be remade from code: `render_write_content_meshes <content dir>`.
#include <cstdio>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/mesh/gltf.h"
#include "engine/render/primitives.h"

namespace {
using engine::AppendMesh;
using engine::Mesh;

glm::mat4 At(const glm::vec3& position, const glm::vec3& eulerDegrees = glm::vec3(0.0f)) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m = glm::rotate(m, glm::radians(eulerDegrees.y), glm::vec3(0, 1, 0));
  m = glm::rotate(m, glm::radians(eulerDegrees.x), glm::vec3(1, 0, 0));
  return glm::rotate(m, glm::radians(eulerDegrees.z), glm::vec3(0, 0, 1));
}

// A blocky robot, feet at y = 0, facing -z (towards a camera behind the runner), 2.2 units tall.
Mesh Robot() {
  const glm::vec4 steel(0.55f, 0.6f, 0.68f, 1), blue(0.16f, 0.42f, 0.85f, 1), orange(0.98f, 0.55f, 0.12f, 1),
      dark(0.12f, 0.12f, 0.16f, 1), light(0.9f, 0.95f, 1.0f, 1);
  Mesh mesh("Robot");
  for (float side : {-1.0f, 1.0f}) {
    AppendMesh(mesh, *engine::CreateCubeMesh({0.3f, 0.7f, 0.34f}, steel), At({0.2f * side, 0.35f, 0}));
    AppendMesh(mesh, *engine::CreateCubeMesh({0.36f, 0.14f, 0.46f}, dark), At({0.2f * side, 0.07f, -0.04f}));
    AppendMesh(mesh, *engine::CreateCylinderMesh(0.1f, 0.6f, 12, steel), At({0.52f * side, 1.2f, 0}, {0, 0, 12 * side}));
    AppendMesh(mesh, *engine::CreateSphereMesh(0.13f, 8, 12, orange), At({0.58f * side, 0.86f, 0}));
  }
  AppendMesh(mesh, *engine::CreateCubeMesh({0.8f, 0.8f, 0.5f}, blue), At({0, 1.1f, 0}));
  AppendMesh(mesh, *engine::CreateCubeMesh({0.46f, 0.26f, 0.06f}, orange), At({0, 1.2f, -0.27f}));
  AppendMesh(mesh, *engine::CreateCylinderMesh(0.08f, 0.12f, 10, steel), At({0, 1.56f, 0}));
  AppendMesh(mesh, *engine::CreateCubeMesh({0.56f, 0.44f, 0.46f}, light), At({0, 1.82f, 0}));
  for (float side : {-1.0f, 1.0f})
    AppendMesh(mesh, *engine::CreateSphereMesh(0.07f, 6, 10, dark), At({0.13f * side, 1.86f, -0.22f}));
  AppendMesh(mesh, *engine::CreateCylinderMesh(0.02f, 0.2f, 6, dark), At({0, 2.14f, 0}));
  AppendMesh(mesh, *engine::CreateSphereMesh(0.05f, 6, 10, orange), At({0, 2.26f, 0}));
  mesh.RecalculateTangents();
  return mesh;
}

// A snowman with a hat and a carrot nose, bottom at y = 0, facing -z, 2.1 units tall.
Mesh Snowman() {
  const glm::vec4 snow(0.95f, 0.97f, 1.0f, 1), coal(0.1f, 0.1f, 0.12f, 1), carrot(1.0f, 0.5f, 0.1f, 1),
      scarf(0.85f, 0.12f, 0.18f, 1);
  Mesh mesh("Snowman");
  AppendMesh(mesh, *engine::CreateSphereMesh(0.5f, 14, 24, snow), At({0, 0.48f, 0}));
  AppendMesh(mesh, *engine::CreateSphereMesh(0.36f, 12, 22, snow), At({0, 1.1f, 0}));
  AppendMesh(mesh, *engine::CreateCylinderMesh(0.3f, 0.12f, 22, scarf), At({0, 1.38f, 0}));
  AppendMesh(mesh, *engine::CreateSphereMesh(0.26f, 12, 20, snow), At({0, 1.6f, 0}));
  for (float y : {0.95f, 1.1f, 1.25f})
    AppendMesh(mesh, *engine::CreateSphereMesh(0.04f, 5, 8, coal), At({0, y, -0.35f}));
  for (float side : {-1.0f, 1.0f})
    AppendMesh(mesh, *engine::CreateSphereMesh(0.035f, 5, 8, coal), At({0.09f * side, 1.67f, -0.23f}));
  AppendMesh(mesh, *engine::CreateCylinderMesh(0.035f, 0.22f, 8, carrot), At({0, 1.6f, -0.32f}, {90, 0, 0}));
  AppendMesh(mesh, *engine::CreateCylinderMesh(0.3f, 0.04f, 20, coal), At({0, 1.82f, 0}));
  AppendMesh(mesh, *engine::CreateCylinderMesh(0.19f, 0.28f, 20, coal), At({0, 1.96f, 0}));
  mesh.RecalculateTangents();
  return mesh;
}
// The runner: a ninja-like figure with its sword held forward and up in the right hand, feet at
// y = 0, facing +z (its back to the camera that follows it), 1.7 units tall. The blade lies in the
// runner's cutting plane (the yz plane through the right hand) and is long and bright so that it
// reads at phone size.
Mesh Runner() {
  const glm::vec4 suit(0.45f, 0.2f, 0.78f, 1), dark(0.12f, 0.1f, 0.18f, 1), skin(0.96f, 0.77f, 0.6f, 1),
      band(1.0f, 0.82f, 0.1f, 1), shoe(0.96f, 0.96f, 0.98f, 1), steel(0.86f, 0.9f, 0.96f, 1),
      edge(0.45f, 0.95f, 1.0f, 1), gold(0.95f, 0.7f, 0.15f, 1), hair(0.2f, 0.12f, 0.08f, 1);
  Mesh mesh("Runner");
  for (float side : {-1.0f, 1.0f}) {
    AppendMesh(mesh, *engine::CreateCubeMesh({0.2f, 0.62f, 0.24f}, dark), At({0.14f * side, 0.37f, 0}));
    AppendMesh(mesh, *engine::CreateCubeMesh({0.24f, 0.12f, 0.36f}, shoe), At({0.14f * side, 0.06f, 0.04f}));
  }
  AppendMesh(mesh, *engine::CreateCubeMesh({0.56f, 0.56f, 0.34f}, suit), At({0, 0.96f, 0}));
  AppendMesh(mesh, *engine::CreateCubeMesh({0.58f, 0.09f, 0.36f}, dark), At({0, 0.7f, 0}));
  AppendMesh(mesh, *engine::CreateCylinderMesh(0.09f, 0.1f, 10, skin), At({0, 1.28f, 0}));
  AppendMesh(mesh, *engine::CreateSphereMesh(0.22f, 10, 16, skin), At({0, 1.46f, 0}));
  AppendMesh(mesh, *engine::CreateSphereMesh(0.225f, 10, 16, hair), At({0, 1.5f, -0.03f}));
  AppendMesh(mesh, *engine::CreateCylinderMesh(0.232f, 0.08f, 16, band), At({0, 1.5f, 0}));
  // Headband tails flutter behind the head, towards the camera.
  AppendMesh(mesh, *engine::CreateCubeMesh({0.06f, 0.05f, 0.3f}, band), At({0.05f, 1.46f, -0.34f}, {20, 15, 0}));
  AppendMesh(mesh, *engine::CreateCubeMesh({0.06f, 0.05f, 0.26f}, band), At({-0.05f, 1.43f, -0.32f}, {28, -12, 0}));
  // Left arm swings back; the right arm reaches forward with the sword.
  AppendMesh(mesh, *engine::CreateCylinderMesh(0.075f, 0.56f, 10, suit), At({-0.36f, 0.95f, -0.06f}, {-20, 0, -8}));
  AppendMesh(mesh, *engine::CreateSphereMesh(0.085f, 6, 10, skin), At({-0.38f, 0.68f, -0.16f}));
  const glm::vec3 shoulder(0.34f, 1.14f, 0.02f), hand(0.38f, 1.0f, 0.42f);
  AppendMesh(mesh, *engine::CreateCylinderMesh(0.075f, 0.46f, 10, suit), At((shoulder + hand) * 0.5f, {75, 0, -4}));
  AppendMesh(mesh, *engine::CreateSphereMesh(0.09f, 6, 10, skin), At(hand));
  const glm::vec3 up(0.0f, 0.7071f, 0.7071f);  // the sword points forward and up at 45 degrees
  AppendMesh(mesh, *engine::CreateCylinderMesh(0.04f, 0.24f, 8, dark), At(hand, {45, 0, 0}));
  AppendMesh(mesh, *engine::CreateCubeMesh({0.36f, 0.07f, 0.09f}, gold), At(hand + up * 0.14f, {-45, 0, 0}));
  AppendMesh(mesh, *engine::CreateCubeMesh({0.06f, 0.2f, 1.1f}, steel), At(hand + up * 0.72f, {-45, 0, 0}));
  AppendMesh(mesh, *engine::CreateCubeMesh({0.07f, 0.05f, 1.06f}, edge), At(hand + up * 0.72f + glm::vec3(0, -0.08f, 0.08f), {-45, 0, 0}));
  mesh.RecalculateTangents();
  return mesh;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CONTENT_DIR\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/meshes/";
  try {
    // The standard shapes, at the sizes scenes expect: 1-unit cube and sphere, a cylinder of
    // radius 0.5 and height 2 (along y), a 10 x 10 plane.
    engine::SaveGltfMesh(*engine::CreateCubeMesh(), folder + "cube.gltf");
    engine::SaveGltfMesh(*engine::CreateCylinderMesh(), folder + "cylinder.gltf");
    engine::SaveGltfMesh(*engine::CreateSphereMesh(), folder + "sphere.gltf");
    engine::SaveGltfMesh(*engine::CreatePlaneMesh(), folder + "plane.gltf");
    // Unit cubes whose origin is an edge, so an x scale fills that fraction from the edge: the
    // obstacle halves (origin at the outer x edge, bottom and front) and the platform slab (origin
    // at the top of the front face).
    for (const auto& [name, offset] : {std::pair{"cube_edge_right.gltf", glm::vec3(-0.5f, 0.5f, 0.5f)},
                                       std::pair{"cube_edge_left.gltf", glm::vec3(0.5f, 0.5f, 0.5f)},
                                       std::pair{"cube_slab.gltf", glm::vec3(0.0f, -0.5f, 0.5f)}}) {
      Mesh edge(name);
      AppendMesh(edge, *engine::CreateCubeMesh(), At(offset));
      engine::SaveGltfMesh(edge, folder + name);
    }
    engine::SaveGltfMesh(Robot(), folder + "robot.gltf");
    engine::SaveGltfMesh(Snowman(), folder + "snowman.gltf");
    engine::SaveGltfMesh(Runner(), folder + "runner.gltf");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
