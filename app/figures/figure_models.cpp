#include "app/figures/figure_models.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/primitives.h"

namespace figures {
namespace {

using engine::AppendMesh;
using engine::CreateCubeMesh;
using engine::CreateCylinderMesh;
using engine::CreateSphereMesh;

// Placement at `position`, turned by Euler degrees (y, then x, then z) and scaled.
glm::mat4 At(const glm::vec3& position, const glm::vec3& degrees = glm::vec3(0.0f), const glm::vec3& scale = glm::vec3(1.0f)) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m = glm::rotate(m, glm::radians(degrees.y), glm::vec3(0, 1, 0));
  m = glm::rotate(m, glm::radians(degrees.x), glm::vec3(1, 0, 0));
  m = glm::rotate(m, glm::radians(degrees.z), glm::vec3(0, 0, 1));
  return glm::scale(m, scale);
}

// Puts the lowest point at y = 0 and centres the figure on the y axis.
void StandOnGround(engine::Mesh& mesh) {
  const engine::Bounds box = mesh.bounds();
  const glm::vec3 shift(-box.center.x, -box.min().y, -box.center.z);
  std::vector<glm::vec3> vertices = mesh.vertices();
  for (glm::vec3& vertex : vertices) vertex += shift;
  mesh.SetVertices(vertices);
  mesh.RecalculateBounds();
  mesh.RecalculateTangents();
}

}  // namespace

// A red-and-white robot with a dark visor, round shoulders, chunky boots and an antenna.
engine::Mesh Robot() {
  const glm::vec4 white(0.93f, 0.94f, 0.96f, 1), red(0.88f, 0.16f, 0.16f, 1), dark(0.1f, 0.11f, 0.15f, 1),
      cyan(0.3f, 0.9f, 1.0f, 1), grey(0.55f, 0.58f, 0.64f, 1), yellow(1.0f, 0.82f, 0.2f, 1);
  engine::Mesh mesh("Robot");
  for (float side : {-1.0f, 1.0f}) {
    AppendMesh(mesh, *CreateCubeMesh({0.34f, 0.18f, 0.5f}, red), At({0.2f * side, 0.09f, -0.05f}));     // boot
    AppendMesh(mesh, *CreateCylinderMesh(0.12f, 0.56f, 14, grey), At({0.2f * side, 0.46f, 0}));         // leg
    AppendMesh(mesh, *CreateSphereMesh(0.17f, 10, 16, red), At({0.5f * side, 1.38f, 0}));               // shoulder
    AppendMesh(mesh, *CreateCylinderMesh(0.09f, 0.5f, 12, grey), At({0.56f * side, 1.08f, 0}, {0, 0, 10 * side}));
    AppendMesh(mesh, *CreateSphereMesh(0.13f, 8, 12, white), At({0.6f * side, 0.8f, 0}));               // hand
    AppendMesh(mesh, *CreateCylinderMesh(0.12f, 0.12f, 14, red), At({0.39f * side, 1.86f, 0}, {0, 0, 90}));  // ear
  }
  AppendMesh(mesh, *CreateCubeMesh({0.62f, 0.18f, 0.4f}, grey), At({0, 0.8f, 0}));       // hips
  AppendMesh(mesh, *CreateCubeMesh({0.84f, 0.62f, 0.52f}, white), At({0, 1.2f, 0}));    // chest
  AppendMesh(mesh, *CreateCubeMesh({0.5f, 0.3f, 0.04f}, red), At({0, 1.24f, -0.27f}));   // chest plate
  AppendMesh(mesh, *CreateSphereMesh(0.07f, 8, 12, yellow), At({0, 1.24f, -0.3f}));     // light
  AppendMesh(mesh, *CreateCylinderMesh(0.1f, 0.14f, 12, grey), At({0, 1.57f, 0}));       // neck
  AppendMesh(mesh, *CreateCubeMesh({0.66f, 0.48f, 0.52f}, white), At({0, 1.86f, 0}));    // head
  AppendMesh(mesh, *CreateCubeMesh({0.5f, 0.18f, 0.04f}, dark), At({0, 1.9f, -0.27f}));  // visor
  for (float side : {-1.0f, 1.0f})
    AppendMesh(mesh, *CreateSphereMesh(0.05f, 6, 10, cyan), At({0.12f * side, 1.9f, -0.29f}));
  AppendMesh(mesh, *CreateCylinderMesh(0.025f, 0.22f, 8, grey), At({0, 2.21f, 0}));
  AppendMesh(mesh, *CreateSphereMesh(0.07f, 8, 12, red), At({0, 2.34f, 0}));
  StandOnGround(mesh);
  return mesh;
}

// A snowman of three snowballs with a top hat, a striped scarf, a carrot nose and stick arms.
engine::Mesh Snowman() {
  const glm::vec4 snow(0.96f, 0.98f, 1.0f, 1), coal(0.09f, 0.09f, 0.11f, 1), carrot(1.0f, 0.48f, 0.08f, 1),
      scarf(0.9f, 0.14f, 0.2f, 1), stripe(0.98f, 0.85f, 0.25f, 1), wood(0.45f, 0.28f, 0.14f, 1);
  engine::Mesh mesh("Snowman");
  AppendMesh(mesh, *CreateSphereMesh(0.52f, 16, 26, snow), At({0, 0.5f, 0}));
  AppendMesh(mesh, *CreateSphereMesh(0.38f, 14, 24, snow), At({0, 1.12f, 0}));
  AppendMesh(mesh, *CreateSphereMesh(0.28f, 14, 22, snow), At({0, 1.64f, 0}));
  AppendMesh(mesh, *CreateCylinderMesh(0.27f, 0.1f, 24, scarf), At({0, 1.4f, 0}));
  AppendMesh(mesh, *CreateCylinderMesh(0.275f, 0.03f, 24, stripe), At({0, 1.4f, 0}));
  AppendMesh(mesh, *CreateCubeMesh({0.12f, 0.36f, 0.05f}, scarf), At({0.14f, 1.22f, -0.3f}, {0, 0, 8}));  // scarf end
  for (float y : {0.95f, 1.12f, 1.29f})
    AppendMesh(mesh, *CreateSphereMesh(0.045f, 6, 10, coal), At({0, y, -0.37f}));
  for (float side : {-1.0f, 1.0f}) {
    AppendMesh(mesh, *CreateSphereMesh(0.04f, 6, 10, coal), At({0.1f * side, 1.72f, -0.25f}));
    AppendMesh(mesh, *CreateCylinderMesh(0.03f, 0.62f, 6, wood), At({0.58f * side, 1.25f, 0}, {0, 0, -58 * side}));
  }
  // The nose: a thin cylinder tapering through three sections along -z.
  AppendMesh(mesh, *CreateCylinderMesh(0.05f, 0.1f, 10, carrot), At({0, 1.63f, -0.3f}, {90, 0, 0}));
  AppendMesh(mesh, *CreateCylinderMesh(0.035f, 0.1f, 10, carrot), At({0, 1.63f, -0.39f}, {90, 0, 0}));
  AppendMesh(mesh, *CreateCylinderMesh(0.02f, 0.08f, 8, carrot), At({0, 1.63f, -0.47f}, {90, 0, 0}));
  AppendMesh(mesh, *CreateCylinderMesh(0.32f, 0.04f, 24, coal), At({0, 1.88f, 0}));   // hat brim
  AppendMesh(mesh, *CreateCylinderMesh(0.2f, 0.32f, 24, coal), At({0, 2.06f, 0}));    // hat
  AppendMesh(mesh, *CreateCylinderMesh(0.205f, 0.06f, 24, scarf), At({0, 1.94f, 0})); // hat band
  StandOnGround(mesh);
  return mesh;
}

// A round penguin: black back and head, white belly and face, orange beak and feet, flippers.
engine::Mesh Penguin() {
  const glm::vec4 black(0.1f, 0.12f, 0.18f, 1), white(0.97f, 0.97f, 0.98f, 1), orange(1.0f, 0.56f, 0.1f, 1),
      blue(0.2f, 0.45f, 0.95f, 1);
  engine::Mesh mesh("Penguin");
  AppendMesh(mesh, *CreateSphereMesh(0.5f, 18, 28, black), At({0, 0.78f, 0}, {}, {1.0f, 1.45f, 0.9f}));     // body
  AppendMesh(mesh, *CreateSphereMesh(0.5f, 16, 26, white), At({0, 0.72f, -0.12f}, {}, {0.8f, 1.2f, 0.75f}));  // belly
  AppendMesh(mesh, *CreateSphereMesh(0.36f, 16, 26, black), At({0, 1.72f, 0}));                                // head
  AppendMesh(mesh, *CreateSphereMesh(0.3f, 14, 22, white), At({0, 1.7f, -0.17f}, {}, {0.9f, 0.8f, 0.75f}));    // face
  for (float side : {-1.0f, 1.0f}) {
    AppendMesh(mesh, *CreateSphereMesh(0.06f, 8, 12, white), At({0.11f * side, 1.8f, -0.35f}));
    AppendMesh(mesh, *CreateSphereMesh(0.035f, 6, 10, black), At({0.11f * side, 1.8f, -0.4f}));
    AppendMesh(mesh, *CreateSphereMesh(0.4f, 12, 18, black),
               At({0.5f * side, 0.9f, 0.02f}, {0, 0, 18 * side}, {0.22f, 1.05f, 0.45f}));  // flipper
    AppendMesh(mesh, *CreateCubeMesh({0.24f, 0.08f, 0.36f}, orange), At({0.2f * side, 0.04f, -0.12f}, {0, 12 * side, 0}));
  }
  AppendMesh(mesh, *CreateSphereMesh(0.12f, 10, 14, orange), At({0, 1.66f, -0.42f}, {}, {1.0f, 0.55f, 1.5f}));  // beak
  AppendMesh(mesh, *CreateCylinderMesh(0.37f, 0.1f, 24, blue), At({0, 1.4f, 0}));                               // scarf
  StandOnGround(mesh);
  return mesh;
}

const std::vector<Figure>& AllFigures() {
  static const std::vector<Figure> figures = {
      {"Robot", "robot.gltf", &Robot},
      {"Snowman", "snowman.gltf", &Snowman},
      {"Penguin", "penguin.gltf", &Penguin},
  };
  return figures;
}

}  // namespace figures
