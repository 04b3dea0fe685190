// The figures that are animals: a penguin, a cat, a giraffe and a duck. Coordinates are before
// StandOnGround (about y = 0 at the base); -z is the front.
#include <algorithm>
#include <cmath>

#include "app/figures/figure_models.h"
#include "app/figures/figure_parts.h"

namespace figures {

using engine::AppendMesh;
using engine::CreateCubeMesh;
using engine::CreateCylinderMesh;
using engine::CreateSphereMesh;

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
  // A rounded scarf round the neck with one end hanging down the chest.
  const glm::vec2 scarf[] = {{0.27f, 1.33f}, {0.32f, 1.36f}, {0.335f, 1.41f}, {0.31f, 1.46f}, {0.24f, 1.49f}};
  AppendMesh(mesh, *CreateLatheMesh(scarf, 28, blue), glm::mat4(1.0f));
  AppendMesh(mesh, *CreateCubeMesh({0.13f, 0.3f, 0.05f}, blue), At({-0.17f, 1.22f, -0.3f}, {-18, 0, -8}));
  StandOnGround(mesh);
  return mesh;
}

// A sitting ginger cat: pointed ears, green eyes, a pink nose, white muzzle, chest and paws,
// whiskers, forehead stripes and a tail curling round its right side.
engine::Mesh Cat() {
  const glm::vec4 ginger(1.0f, 0.6f, 0.18f, 1), stripe(0.82f, 0.36f, 0.08f, 1), white(0.99f, 0.97f, 0.94f, 1),
      pink(1.0f, 0.55f, 0.66f, 1), green(0.4f, 0.9f, 0.3f, 1), black(0.07f, 0.07f, 0.09f, 1), whisker(0.25f, 0.2f, 0.18f, 1);
  engine::Mesh mesh("Cat");
  AppendMesh(mesh, *CreateSphereMesh(0.5f, 16, 24, ginger), At({0, 0.52f, 0.05f}, {}, {0.86f, 1.05f, 0.9f}));  // body
  for (float side : {-1.0f, 1.0f}) {
    AppendMesh(mesh, *CreateSphereMesh(0.3f, 12, 18, ginger), At({0.3f * side, 0.28f, 0.12f}, {}, {0.8f, 0.95f, 1.15f}));  // haunch
    AddLimb(mesh, {0.15f * side, 0.72f, -0.26f}, {0.16f * side, 0.12f, -0.36f}, 0.095f, 0.085f, ginger);  // front leg
    AppendMesh(mesh, *CreateSphereMesh(0.11f, 10, 14, white), At({0.16f * side, 0.07f, -0.42f}, {}, {1.0f, 0.65f, 1.25f}));  // paw
  }
  AppendMesh(mesh, *CreateSphereMesh(0.3f, 14, 20, white), At({0, 0.66f, -0.27f}, {}, {0.95f, 1.25f, 0.6f}));  // chest
  // The head.
  const glm::vec3 head(0, 1.38f, -0.12f), headRadii(0.45f, 0.37f, 0.38f);
  AppendMesh(mesh, *CreateSphereMesh(1.0f, 18, 28, ginger), At(head, {}, headRadii));
  for (float side : {-1.0f, 1.0f}) {
    const glm::mat4 ear = At({0.25f * side, 1.78f, -0.1f}, {0, 0, -20 * side});
    AppendMesh(mesh, *CreateFrustumMesh(0.15f, 0.0f, 0.32f, 14, ginger), ear * At({0, 0, 0}, {}, {1, 1, 0.6f}));
    AppendMesh(mesh, *CreateFrustumMesh(0.09f, 0.0f, 0.22f, 12, pink), ear * At({0, -0.03f, -0.045f}, {}, {1, 1, 0.45f}));
    AppendMesh(mesh, *CreateSphereMesh(0.085f, 10, 14, green), At({0.16f * side, 1.45f, -0.43f}, {}, {1.0f, 1.15f, 0.6f}));
    AppendMesh(mesh, *CreateSphereMesh(0.085f, 8, 12, black), At({0.16f * side, 1.45f, -0.47f}, {}, {0.35f, 1.0f, 0.4f}));
    AppendMesh(mesh, *CreateSphereMesh(0.022f, 6, 8, white), At({0.14f * side + 0.03f, 1.49f, -0.5f}));
    AppendMesh(mesh, *CreateSphereMesh(0.11f, 10, 14, white), At({0.08f * side, 1.27f, -0.45f}, {}, {1.0f, 0.85f, 0.8f}));  // muzzle
    for (int k = 0; k < 3; ++k)
      AppendMesh(mesh, *CreateCubeMesh({0.34f, 0.014f, 0.014f}, whisker),
                 At({0.3f * side, 1.29f - 0.04f * k, -0.47f}, {0, -12 * side, (8.0f - 8.0f * k) * side}));
  }
  AppendMesh(mesh, *CreateSphereMesh(0.048f, 8, 12, pink), At({0, 1.34f, -0.53f}, {}, {1.3f, 0.8f, 1.0f}));  // nose
  // Stripes on the forehead, lying on the head's surface.
  for (float x : {-0.1f, 0.0f, 0.1f}) {
    const glm::vec3 on(x, 0.2f, 0.0f);
    const float z = -headRadii.z * std::sqrt(std::max(0.0f, 1.0f - (on.x * on.x) / (headRadii.x * headRadii.x) - (on.y * on.y) / (headRadii.y * headRadii.y)));
    const glm::vec3 point = head + glm::vec3(on.x, on.y, z);
    const glm::vec3 normal = glm::normalize(glm::vec3(on.x, on.y, z) / (headRadii * headRadii));
    AppendMesh(mesh, *CreateSphereMesh(1.0f, 8, 12, stripe), Facing(point, normal, {0.028f, x == 0.0f ? 0.11f : 0.08f, 0.02f}));
  }
  // The tail, from behind round the right side and up, with a dark tip.
  const glm::vec3 tail[] = {{0.2f, 0.1f, 0.45f}, {0.52f, 0.1f, 0.34f}, {0.7f, 0.2f, 0.05f}, {0.7f, 0.45f, -0.2f}, {0.6f, 0.68f, -0.3f}};
  for (int i = 0; i + 1 < 5; ++i) AddLimb(mesh, tail[i], tail[i + 1], 0.085f - 0.008f * i, 0.085f - 0.008f * (i + 1), i < 3 ? ginger : stripe);
  // Drawn a little small; grown to the other figures' height.
  engine::Mesh grown("Cat");
  AppendMesh(grown, mesh, At({0, 0, 0}, {}, glm::vec3(1.1f)));
  StandOnGround(grown);
  return grown;
}

// A giraffe seen from the side, turned a little towards the camera: long legs and neck,
// brown patches, a mane, ossicones and a tufted tail. Built with its head towards +x.
engine::Mesh Giraffe() {
  const glm::vec4 coat(1.0f, 0.8f, 0.32f, 1), patch(0.6f, 0.3f, 0.1f, 1), dark(0.28f, 0.18f, 0.1f, 1),
      muzzle(0.95f, 0.72f, 0.48f, 1), black(0.06f, 0.06f, 0.08f, 1), mane(0.78f, 0.44f, 0.14f, 1),
      grass(0.36f, 0.72f, 0.22f, 1), earth(0.6f, 0.42f, 0.22f, 1);
  engine::Mesh mesh("Giraffe");
  // A patch of savanna under its hooves, so that all four stand on something on the pole.
  const glm::vec2 ground[] = {{0.5f, 0.0f}, {0.52f, 0.05f}};
  const glm::vec2 turf[] = {{0.52f, 0.05f}, {0.5f, 0.09f}};
  AppendMesh(mesh, *CreateLatheMesh(ground, 28, earth, 10.0f), At({0, 0, 0}, {}, {1.0f, 1.0f, 0.55f}));
  AppendMesh(mesh, *CreateLatheMesh(turf, 28, grass, 10.0f), At({0, 0, 0}, {}, {1.0f, 1.0f, 0.55f}));
  for (float x : {-0.32f, 0.3f})
    for (float z : {-0.13f, 0.13f}) {
      AddLimb(mesh, {x, 0.98f, z}, {x + 0.02f, 0.18f, z}, 0.085f, 0.062f, coat);
      AppendMesh(mesh, *CreateFrustumMesh(0.078f, 0.068f, 0.1f, 12, dark), At({x + 0.02f, 0.13f, z}));
    }
  const glm::vec3 body(0, 1.1f, 0), bodyRadii(0.52f, 0.27f, 0.23f);
  AppendMesh(mesh, *CreateSphereMesh(1.0f, 16, 28, coat), At(body, {}, bodyRadii));
  const glm::vec3 neckFrom(0.36f, 1.2f, 0), neckTo(0.64f, 2.0f, 0);
  AddLimb(mesh, neckFrom, neckTo, 0.15f, 0.085f, coat);
  AddLimb(mesh, {0.22f, 1.33f, 0}, {0.55f, 2.06f, 0}, 0.045f, 0.035f, mane, false);
  // The head, muzzle, eyes, ears and ossicones.
  AppendMesh(mesh, *CreateSphereMesh(1.0f, 14, 22, coat), At({0.76f, 2.04f, 0}, {0, 0, -12}, {0.24f, 0.14f, 0.13f}));
  AppendMesh(mesh, *CreateSphereMesh(1.0f, 12, 18, muzzle), At({0.96f, 1.98f, 0}, {0, 0, -12}, {0.11f, 0.1f, 0.11f}));
  for (float side : {-1.0f, 1.0f}) {
    AppendMesh(mesh, *CreateSphereMesh(0.035f, 8, 10, black), At({0.82f, 2.1f, 0.11f * side}));
    AppendMesh(mesh, *CreateFrustumMesh(0.05f, 0.0f, 0.16f, 10, coat), At({0.62f, 2.13f, 0.17f * side}, {-75 * side, 0, 0}, {1, 1, 0.6f}));
    AddLimb(mesh, {0.64f, 2.12f, 0.06f * side}, {0.6f, 2.3f, 0.08f * side}, 0.025f, 0.022f, coat, false);
    AppendMesh(mesh, *CreateSphereMesh(0.042f, 8, 10, dark), At({0.6f, 2.31f, 0.08f * side}));
  }
  AddLimb(mesh, {-0.5f, 1.2f, 0}, {-0.64f, 0.78f, 0}, 0.025f, 0.02f, coat, false);
  AppendMesh(mesh, *CreateSphereMesh(0.055f, 8, 10, dark), At({-0.645f, 0.74f, 0}, {}, {1.0f, 1.6f, 1.0f}));
  // Patches lying on the body and the neck.
  auto addPatch = [&](const glm::vec3& point, const glm::vec3& normal, float size) {
    AppendMesh(mesh, *CreateSphereMesh(1.0f, 6, 10, patch), Facing(point, normal, {size, size * 0.85f, 0.012f}));
  };
  for (int lat = -1; lat <= 2; ++lat)
    for (int lon = 0; lon < 10; ++lon) {
      const float latitude = glm::radians(22.0f * lat + (lon % 2) * 9.0f);
      const float longitude = glm::radians(36.0f * lon + lat * 17.0f);
      const glm::vec3 d(std::cos(latitude) * std::cos(longitude), std::sin(latitude), std::cos(latitude) * std::sin(longitude));
      addPatch(body + d * bodyRadii, glm::normalize(d / bodyRadii), 0.085f);
    }
  const glm::vec3 up = glm::normalize(neckTo - neckFrom), back(-up.y, up.x, 0.0f);
  for (int i = 0; i < 5; ++i) {
    const float t = 0.12f + 0.17f * i;
    const float radius = 0.15f + (0.085f - 0.15f) * t;
    for (float around : {-70.0f, 0.0f, 70.0f, 180.0f}) {
      const float a = glm::radians(around + 30.0f * (i % 2));
      const glm::vec3 normal = -back * std::cos(a) + glm::vec3(0, 0, 1) * std::sin(a);
      addPatch(neckFrom + (neckTo - neckFrom) * t + normal * radius, normal, 0.055f);
    }
  }
  // Turned so its side faces the camera with the head to the left and a little towards the camera.
  const glm::mat4 turn = At({0, 0, 0}, {0, 160, 0});
  engine::Mesh turned("Giraffe");
  AppendMesh(turned, mesh, turn);
  StandOnGround(turned);
  return turned;
}

// A yellow rubber duck seen from the side, looking to the left and a little towards the camera:
// a round body with a raised tail, wings, an orange beak and big eyes.
engine::Mesh Duck() {
  const glm::vec4 yellow(1.0f, 0.86f, 0.12f, 1), wing(1.0f, 0.76f, 0.05f, 1), orange(1.0f, 0.48f, 0.06f, 1),
      white(0.99f, 0.99f, 1.0f, 1), black(0.06f, 0.06f, 0.09f, 1), water(0.3f, 0.7f, 1.0f, 1);
  engine::Mesh mesh("Duck");
  const glm::vec2 wave[] = {{0.85f, 0.0f}, {0.85f, 0.1f}};
  AppendMesh(mesh, *CreateLatheMesh(wave, 36, water, 10.0f), glm::mat4(1.0f));
  AppendMesh(mesh, *CreateSphereMesh(0.62f, 16, 26, yellow), At({-0.05f, 0.62f, 0}, {}, {1.25f, 0.85f, 1.0f}));  // body
  AppendMesh(mesh, *CreateSphereMesh(0.45f, 14, 22, yellow), At({0.35f, 0.7f, 0}));  // breast
  AddLimb(mesh, {-0.62f, 0.72f, 0}, {-0.92f, 1.1f, 0}, 0.24f, 0.03f, yellow, false);  // tail
  for (float side : {-1.0f, 1.0f})
    AppendMesh(mesh, *CreateSphereMesh(1.0f, 12, 18, wing), At({-0.1f, 0.75f, 0.57f * side}, {0, 0, 18}, {0.42f, 0.24f, 0.1f}));
  AppendMesh(mesh, *CreateSphereMesh(0.44f, 16, 26, yellow), At({0.38f, 1.5f, 0}));  // head
  AppendMesh(mesh, *CreateSphereMesh(0.08f, 8, 12, yellow), At({0.34f, 1.95f, 0}, {0, 0, 20}, {1.0f, 1.6f, 0.8f}));  // curl
  AppendMesh(mesh, *CreateSphereMesh(1.0f, 12, 20, orange), At({0.82f, 1.39f, 0}, {0, 0, -6}, {0.26f, 0.09f, 0.2f}));  // upper beak
  AppendMesh(mesh, *CreateSphereMesh(1.0f, 12, 20, orange), At({0.78f, 1.31f, 0}, {0, 0, 4}, {0.2f, 0.06f, 0.16f}));  // lower beak
  for (float side : {-1.0f, 1.0f}) {
    AppendMesh(mesh, *CreateSphereMesh(0.1f, 10, 14, white), At({0.62f, 1.6f, 0.22f * side}, {}, {0.8f, 1.15f, 1.0f}));
    AppendMesh(mesh, *CreateSphereMesh(0.055f, 8, 12, black), At({0.69f, 1.61f, 0.24f * side}));
  }
  const glm::mat4 turn = At({0, 0, 0}, {0, 155, 0});
  engine::Mesh turned("Duck");
  AppendMesh(turned, mesh, turn);
  StandOnGround(turned);
  return turned;
}

}  // namespace figures
