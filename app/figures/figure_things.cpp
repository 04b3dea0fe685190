// The figures that are things: a robot, a snowman, a rocket, a Christmas tree, a castle tower and
// a lighthouse. Coordinates are before StandOnGround (about y = 0 at the base); -z is the front.
#include <cmath>

#include "app/figures/figure_models.h"
#include "app/figures/figure_parts.h"

namespace figures {

using engine::AppendMesh;
using engine::CreateCubeMesh;
using engine::CreateCylinderMesh;
using engine::CreateSphereMesh;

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
  // The carrot nose, pointing forwards and a little aside so that the camera sees its length.
  AddLimb(mesh, {0, 1.63f, -0.24f}, {-0.12f, 1.6f, -0.52f}, 0.055f, 0.0f, carrot, false);
  AppendMesh(mesh, *CreateCylinderMesh(0.32f, 0.04f, 24, coal), At({0, 1.88f, 0}));   // hat brim
  AppendMesh(mesh, *CreateCylinderMesh(0.2f, 0.32f, 24, coal), At({0, 2.06f, 0}));    // hat
  AppendMesh(mesh, *CreateCylinderMesh(0.205f, 0.06f, 24, scarf), At({0, 1.94f, 0})); // hat band
  StandOnGround(mesh);
  return mesh;
}

// A red-and-white rocket lifting off: a bulging body, a red nose cone, four fins, a round blue
// window and a flame under the nozzle.
engine::Mesh Rocket() {
  const glm::vec4 white(0.96f, 0.96f, 0.98f, 1), red(0.93f, 0.16f, 0.18f, 1), blue(0.25f, 0.6f, 1.0f, 1),
      grey(0.5f, 0.53f, 0.6f, 1), orange(1.0f, 0.45f, 0.05f, 1), yellow(1.0f, 0.86f, 0.2f, 1);
  engine::Mesh mesh("Rocket");
  const glm::vec2 flame[] = {{0.0f, 0.0f}, {0.09f, 0.08f}, {0.16f, 0.2f}, {0.19f, 0.32f}};
  const glm::vec2 glow[] = {{0.0f, 0.13f}, {0.15f, 0.21f}, {0.205f, 0.31f}};
  const glm::vec2 nozzle[] = {{0.18f, 0.28f}, {0.27f, 0.45f}};
  const glm::vec2 skirt[] = {{0.27f, 0.44f}, {0.34f, 0.56f}, {0.372f, 0.7f}};
  const glm::vec2 body[] = {{0.372f, 0.7f}, {0.39f, 0.95f}, {0.385f, 1.2f}, {0.35f, 1.45f}, {0.28f, 1.66f}};
  const glm::vec2 nose[] = {{0.28f, 1.66f}, {0.24f, 1.8f}, {0.17f, 1.95f}, {0.09f, 2.08f}, {0.0f, 2.2f}};
  AppendMesh(mesh, *CreateLatheMesh(flame, 20, orange), glm::mat4(1.0f));
  AppendMesh(mesh, *CreateLatheMesh(glow, 20, yellow), glm::mat4(1.0f));
  AppendMesh(mesh, *CreateLatheMesh(nozzle, 24, grey, 10.0f), glm::mat4(1.0f));
  AppendMesh(mesh, *CreateLatheMesh(skirt, 32, red), glm::mat4(1.0f));
  AppendMesh(mesh, *CreateLatheMesh(body, 32, white), glm::mat4(1.0f));
  AppendMesh(mesh, *CreateLatheMesh(nose, 32, red), glm::mat4(1.0f));
  // Fins: swept back from the body's waist down past the nozzle.
  const glm::vec2 fin[] = {{0.3f, 1.0f}, {0.62f, 0.5f}, {0.64f, 0.14f}, {0.42f, 0.3f}, {0.26f, 0.5f}};
  for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) AppendMesh(mesh, *CreatePrismMesh(fin, 0.07f, red), At({0, 0, 0}, {0, yaw, 0}));
  // The window on the front, in a grey frame, with a glint.
  AppendMesh(mesh, *CreateCylinderMesh(0.17f, 0.06f, 28, grey), At({0, 1.18f, -0.36f}, {90, 0, 0}));
  AppendMesh(mesh, *CreateCylinderMesh(0.13f, 0.06f, 28, blue), At({0, 1.18f, -0.39f}, {90, 0, 0}));
  AppendMesh(mesh, *CreateSphereMesh(0.035f, 6, 10, white), At({-0.05f, 1.23f, -0.42f}));
  StandOnGround(mesh);
  return mesh;
}

// A Christmas tree in a red pot: three tiers of green cones, baubles and a gold star on top.
engine::Mesh ChristmasTree() {
  const glm::vec4 pot(0.88f, 0.2f, 0.2f, 1), potRim(0.98f, 0.85f, 0.3f, 1), wood(0.5f, 0.3f, 0.14f, 1), gold(1.0f, 0.83f, 0.15f, 1);
  const glm::vec4 greens[] = {{0.1f, 0.58f, 0.26f, 1}, {0.14f, 0.66f, 0.3f, 1}, {0.2f, 0.74f, 0.34f, 1}};
  const glm::vec4 baubles[] = {{0.95f, 0.15f, 0.2f, 1}, {0.2f, 0.5f, 1.0f, 1}, {1.0f, 0.85f, 0.2f, 1}, {0.85f, 0.3f, 0.95f, 1}};
  engine::Mesh mesh("Christmas Tree");
  const glm::vec2 potShape[] = {{0.2f, 0.0f}, {0.28f, 0.28f}};
  AppendMesh(mesh, *CreateLatheMesh(potShape, 24, pot), glm::mat4(1.0f));
  AppendMesh(mesh, *CreateCylinderMesh(0.31f, 0.08f, 24, potRim), At({0, 0.3f, 0}));
  AppendMesh(mesh, *CreateCylinderMesh(0.1f, 0.3f, 12, wood), At({0, 0.45f, 0}));
  struct Tier {
    float base, radius, tip;
  };
  const Tier tiers[] = {{0.5f, 0.74f, 1.3f}, {0.9f, 0.58f, 1.66f}, {1.27f, 0.43f, 2.0f}};
  for (int i = 0; i < 3; ++i) {
    const Tier& t = tiers[i];
    const glm::vec2 cone[] = {{t.radius * 0.3f, t.base + 0.12f}, {t.radius, t.base}, {0.0f, t.tip}};
    AppendMesh(mesh, *CreateLatheMesh(cone, 28, greens[i]), glm::mat4(1.0f));
    // Baubles on the cone's surface, most of them on the side the camera sees.
    const float angles[] = {-160, -115, -70, -25, 20, 160};
    for (int k = 0; k < 6; ++k) {
      const float along = k % 2 == 0 ? 0.2f : 0.42f;  // fraction of the way up the cone
      const float radius = t.radius * (1.0f - along) + 0.03f;
      const float angle = glm::radians(angles[k] + 20.0f * i);
      const glm::vec3 at(radius * std::cos(angle), t.base + (t.tip - t.base) * along, radius * std::sin(angle));
      AppendMesh(mesh, *CreateSphereMesh(0.065f, 8, 12, baubles[(k + i) % 4]), At(at));
    }
  }
  AppendMesh(mesh, *CreatePrismMesh(StarOutline(5, 0.2f, 0.085f), 0.08f, gold), At({0, 2.1f, 0}));
  StandOnGround(mesh);
  return mesh;
}

// A round castle tower of pale stone: a door and windows, a battlement of merlons, a blue
// pointed roof and a red pennant.
engine::Mesh CastleTower() {
  const glm::vec4 stone(0.84f, 0.8f, 0.74f, 1), stoneDark(0.66f, 0.63f, 0.6f, 1), roof(0.2f, 0.42f, 0.95f, 1),
      flag(0.95f, 0.18f, 0.2f, 1), wood(0.55f, 0.32f, 0.14f, 1), dark(0.14f, 0.12f, 0.16f, 1), gold(1.0f, 0.82f, 0.2f, 1);
  engine::Mesh mesh("Castle Tower");
  const glm::vec2 plinth[] = {{0.58f, 0.0f}, {0.58f, 0.12f}, {0.5f, 0.18f}};
  const glm::vec2 wall[] = {{0.5f, 0.18f}, {0.46f, 1.18f}};
  const glm::vec2 corbel[] = {{0.46f, 1.16f}, {0.6f, 1.3f}, {0.6f, 1.46f}};
  const glm::vec2 spire[] = {{0.47f, 1.42f}, {0.3f, 1.72f}, {0.0f, 2.1f}};
  AppendMesh(mesh, *CreateLatheMesh(plinth, 32, stoneDark, 10.0f), glm::mat4(1.0f));
  AppendMesh(mesh, *CreateLatheMesh(wall, 32, stone), glm::mat4(1.0f));
  AppendMesh(mesh, *CreateLatheMesh(corbel, 32, stoneDark, 10.0f), glm::mat4(1.0f));
  AppendMesh(mesh, *CreateLatheMesh(spire, 32, roof, 40.0f), glm::mat4(1.0f));
  for (int i = 0; i < 8; ++i) {
    const float yaw = 45.0f * i + 22.5f;
    const float angle = glm::radians(-yaw);
    AppendMesh(mesh, *CreateCubeMesh({0.24f, 0.2f, 0.14f}, stone), At({0.54f * std::cos(angle), 1.55f, 0.54f * std::sin(angle)}, {0, yaw + 90, 0}));
  }
  // Stones standing out of the wall here and there.
  const glm::vec3 stones[] = {{-0.25f, 0.35f, 0}, {0.28f, 0.52f, 0}, {-0.12f, 0.75f, 0}, {0.2f, 1.02f, 0}, {-0.32f, 1.05f, 0}, {0.34f, 0.26f, 0}};
  for (const glm::vec3& s : stones) {
    const float radius = 0.5f - 0.04f * (s.y - 0.18f) + 0.005f;
    const glm::vec3 at(s.x, s.y, -std::sqrt(radius * radius - s.x * s.x));
    AppendMesh(mesh, *CreateCubeMesh({0.16f, 0.08f, 0.04f}, stoneDark), Facing(at, {at.x, 0, at.z}, glm::vec3(1.0f)));
  }
  // The door with a round top, and arched windows at the front and at the sides.
  AppendMesh(mesh, *CreateCubeMesh({0.26f, 0.26f, 0.08f}, wood), At({0, 0.31f, -0.48f}));
  AppendMesh(mesh, *CreateCylinderMesh(0.13f, 0.08f, 20, wood), At({0, 0.44f, -0.48f}, {90, 0, 0}));
  AppendMesh(mesh, *CreateSphereMesh(0.025f, 6, 8, gold), At({0.07f, 0.33f, -0.53f}));
  for (float yaw : {0.0f, 90.0f, -90.0f}) {
    const glm::mat4 turn = At({0, 0, 0}, {0, yaw, 0});
    AppendMesh(mesh, *CreateCubeMesh({0.12f, 0.16f, 0.08f}, dark), turn * At({0, 0.86f, -0.465f}));
    AppendMesh(mesh, *CreateCylinderMesh(0.06f, 0.08f, 14, dark), turn * At({0, 0.94f, -0.465f}, {90, 0, 0}));
  }
  AppendMesh(mesh, *CreateSphereMesh(0.045f, 8, 12, gold), At({0, 2.1f, 0}));
  AppendMesh(mesh, *CreateCylinderMesh(0.018f, 0.36f, 8, dark), At({0, 2.26f, 0}));
  const glm::vec2 pennant[] = {{0.0f, 0.0f}, {0.0f, -0.16f}, {0.34f, -0.08f}};
  AppendMesh(mesh, *CreatePrismMesh(pennant, 0.025f, flag), At({0.01f, 2.43f, 0}));
  StandOnGround(mesh);
  return mesh;
}

// A red-and-white striped lighthouse on rocks: a gallery, a glowing lamp room and a red cap.
engine::Mesh Lighthouse() {
  const glm::vec4 red(0.92f, 0.15f, 0.16f, 1), white(0.97f, 0.97f, 0.98f, 1), dark(0.16f, 0.18f, 0.24f, 1),
      lamp(1.0f, 0.93f, 0.45f, 1), rock(0.56f, 0.57f, 0.62f, 1), rockDark(0.44f, 0.45f, 0.5f, 1);
  engine::Mesh mesh("Lighthouse");
  const glm::vec3 rocks[] = {{0.3f, 0.1f, -0.2f}, {-0.32f, 0.1f, -0.12f}, {0.05f, 0.08f, 0.32f}, {-0.1f, 0.09f, -0.36f}, {0.32f, 0.09f, 0.22f}};
  for (int i = 0; i < 5; ++i)
    AppendMesh(mesh, *CreateSphereMesh(0.26f, 8, 12, i % 2 ? rock : rockDark), At(rocks[i], {0, 40.0f * i, 0}, {1.2f, 0.55f, 0.9f}));
  // Four bands, alternately red and white, tapering up the tower.
  const float bottom = 0.12f, top = 1.5f, r0 = 0.4f, r1 = 0.27f;
  for (int band = 0; band < 4; ++band) {
    const float a = static_cast<float>(band) / 4, b = static_cast<float>(band + 1) / 4;
    const glm::vec2 shape[] = {{r0 + (r1 - r0) * a, bottom + (top - bottom) * a}, {r0 + (r1 - r0) * b, bottom + (top - bottom) * b}};
    AppendMesh(mesh, *CreateLatheMesh(shape, 32, band % 2 ? white : red), glm::mat4(1.0f));
  }
  AppendMesh(mesh, *CreateCubeMesh({0.16f, 0.24f, 0.06f}, dark), At({0, 0.26f, -0.39f}, {8, 0, 0}));
  for (float y : {0.62f, 1.08f}) {
    const float radius = r0 + (r1 - r0) * (y - bottom) / (top - bottom);
    AppendMesh(mesh, *CreateCubeMesh({0.1f, 0.14f, 0.05f}, dark), At({0, y, -radius + 0.01f}, {5, 0, 0}));
  }
  const glm::vec2 gallery[] = {{0.27f, 1.46f}, {0.42f, 1.54f}, {0.42f, 1.6f}};
  AppendMesh(mesh, *CreateLatheMesh(gallery, 32, dark, 10.0f), glm::mat4(1.0f));
  AppendMesh(mesh, *CreateFrustumMesh(0.4f, 0.4f, 0.1f, 32, white), At({0, 1.65f, 0}));  // railing
  AppendMesh(mesh, *CreateCylinderMesh(0.22f, 0.3f, 24, lamp), At({0, 1.75f, 0}));
  for (int i = 0; i < 6; ++i) {
    const float angle = glm::radians(60.0f * i + 30.0f);
    AppendMesh(mesh, *CreateCubeMesh({0.035f, 0.3f, 0.035f}, dark), At({0.225f * std::cos(angle), 1.75f, 0.225f * std::sin(angle)}));
  }
  const glm::vec2 cap[] = {{0.3f, 1.9f}, {0.3f, 1.94f}, {0.18f, 2.06f}, {0.0f, 2.16f}};
  AppendMesh(mesh, *CreateLatheMesh(cap, 28, red, 40.0f), glm::mat4(1.0f));
  AppendMesh(mesh, *CreateSphereMesh(0.05f, 8, 12, dark), At({0, 2.19f, 0}));
  StandOnGround(mesh);
  return mesh;
}

}  // namespace figures
