/*
 * Rebuilds the multiplier zone on each level-started event: OnLevelStart replaces the holder,
 * takes the start z from the level and calls GenerateMuls, which checks the templates and then
 * places copies one after another along +z. The holder must exist and `distance` must be final by
 * then, since the copies are parented to the one and positioned from the other. Obstacle widths
 * follow the current level and, from level 5, a random generator seeded in Awake.
 */
#include "building/multiplier_generator.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/app/application.h"
#include "engine/core/content_error.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "items/tags.h"
#include "tuning/tweak.h"

namespace building {

namespace {

constexpr float kUnitPlatformWidth = 10.0f;
constexpr float kUnitPlatformHeight = 2.0f;
constexpr float kObstacleHeight = 0.5f;
constexpr float kWallColliderHeight = 10.0f;
constexpr float kEndUnitLift = 0.05f;

std::string Label(int multiplier) { return std::to_string(multiplier) + "x"; }

// A tester's entry becomes a whole number of units; entries beyond int are held at its ends
// instead of being converted (which would be undefined).
int TruncatedToInt(float value) {
  if (std::isnan(value)) return 0;
  // As a float the int maximum rounds up to 2147483648, which no longer fits, so the test has to
  // be >= and not >.
  if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// The first active object named `name` at or below `root` that is not on its way out (a level
// replaced in this frame is destroyed only at the end of it).
engine::Transform* FindLive(engine::Transform& root, const std::string& name) {
  engine::GameObject& object = root.gameObject();
  if (object.destroyRequested() || !object.activeInHierarchy()) return nullptr;
  if (object.name() == name) return &root;
  for (std::size_t i = 0; i < root.childCount(); ++i)
    if (engine::Transform* found = FindLive(*root.GetChild(i), name)) return found;
  return nullptr;
}

engine::GameObject& RequireChild(const engine::GameObject& object, const char* name, const char* templateField) {
  engine::Transform* child = object.transform().Find(name);
  if (!child)
    throw engine::ContentError(std::string("MultiplierGenerator: ") + templateField + " \"" + object.name() +
                             "\" has no child named \"" + name + "\"");
  return child->gameObject();
}

template <typename T>
T& RequireBelow(const engine::GameObject& object, const char* what, const char* templateField) {
  T* found = object.GetComponentInChildren<T>(true);
  if (!found)
    throw engine::ContentError(std::string("MultiplierGenerator: ") + templateField + " \"" + object.name() + "\" has no " +
                             what);
  return *found;
}

}  // namespace

void MultiplierGenerator::Awake() {
  const engine::Application* application = engine::Application::Current();
  // The test is for presence, not value, so a run seed of 0 still wins; without an application the
  // scene's `seed` is used.
  const bool runSeed = application && application->options().seed;
  random_.seed(static_cast<std::mt19937::result_type>(runSeed ? *application->options().seed
                                                              : static_cast<std::uint64_t>(seed)));
}

void MultiplierGenerator::OnEnable() {
  gameManager = world().FindObjectOfType<flow::GameManager>();
  if (!gameManager) throw std::logic_error("MultiplierGenerator: the scene has no GameManager to hear level starts from");
  gameManager->levelStartedEvent.Subscribe(this, &MultiplierGenerator::OnLevelStart);
}

void MultiplierGenerator::OnDisable() {
  if (gameManager) gameManager->levelStartedEvent.Unsubscribe(this);
}

void MultiplierGenerator::Start() {
  tuning::Tweak* panel = tuning::Tweak::Instance.get();
  if (!panel) {
    engine::Log("MultiplierGenerator: no tuning panel, \"xGap\" is not offered");
    return;
  }
  panel->valueChange.Subscribe(this, &MultiplierGenerator::OnEditValueChanged);
  panel->SetIF(kGapSlot, static_cast<float>(xObstacleGap), "xGap");
  set = true;
}

void MultiplierGenerator::OnEditValueChanged() {
  // Slots count from 1 and the value list from 0, so slot 1 is read at index 0. A zone already
  // standing keeps its spacing; the next GenerateMuls uses the new one.
  if (tuning::Tweak* panel = tuning::Tweak::Instance.get()) xObstacleGap = TruncatedToInt(panel->ifValueList[kGapSlot - 1]);
}

void MultiplierGenerator::OnLevelStart() {
  // Removed at the end of this frame, so a level start raised from a contact stays safe.
  if (lastPlatformParent) world().Destroy(lastPlatformParent.get());
  engine::GameObject* holder = world().CreateObject(kHolderName);
  holder->transform().SetParent(&transform(), true);
  lastPlatformParent = holder;
  PlaceAtLevelMarker();
  GenerateMuls();
}

// The zone follows the level: its first unit goes where the level template's track ends.
void MultiplierGenerator::PlaceAtLevelMarker() {
  engine::Transform* marker = nullptr;
  if (gameManager && gameManager->currentLevelTransform)
    marker = FindLive(gameManager->currentLevelTransform->transform(), zoneMarkerName);
  for (engine::GameObject* root : world().RootObjects()) {
    if (marker) break;
    marker = FindLive(root->transform(), zoneMarkerName);
  }
  if (marker) {
    distance = marker->position().z;
  } else {
    // `distance` is left as it was, so the zone reuses the previous level's z, or the scene's
    // value if no marker has been found yet.
    engine::Log("MultiplierGenerator: the level has no \"" + zoneMarkerName + "\"; the zone starts at z " +
                std::to_string(distance));
  }
}

// Runs before the first copy, so a bad template stops the build with an error naming the field,
// not partway through a zone. The builders below rely on it: they use the renderers, colliders and
// texts they look up without a null test.
void MultiplierGenerator::CheckTemplates() const {
  if (!mulTemplate) throw engine::ContentError("MultiplierGenerator: mulTemplate is not set");
  if (!lastMulTemplate) throw engine::ContentError("MultiplierGenerator: lastMulTemplate is not set");
  if (!obstacleTemplate) throw engine::ContentError("MultiplierGenerator: obstacleTemplate is not set");
  if (colors.empty()) throw engine::ContentError("MultiplierGenerator: colors is empty; give the units at least one colour");
  RequireChild(*mulTemplate, kUnitChildName, "mulTemplate");
  RequireBelow<engine::MeshRenderer>(*mulTemplate, "mesh renderer", "mulTemplate");
  RequireBelow<engine::Text>(*mulTemplate, "Text for the label", "mulTemplate");
  RequireBelow<engine::Text>(*lastMulTemplate, "Text for the label", "lastMulTemplate");
  for (const char* cube : {kRightCubeName, kLeftCubeName}) {
    engine::GameObject& part = RequireChild(*obstacleTemplate, cube, "obstacleTemplate");
    if (!part.GetComponent<engine::MeshRenderer>())
      throw engine::ContentError(std::string("MultiplierGenerator: obstacleTemplate's \"") + cube + "\" has no mesh renderer");
    if (!part.GetComponent<engine::BoxCollider>())
      throw engine::ContentError(std::string("MultiplierGenerator: obstacleTemplate's \"") + cube + "\" has no box collider");
  }
}

// `lastPlatformParent` must be set, as it is dereferenced here. The quaternion is given w first,
// so it is the identity.
engine::GameObject& MultiplierGenerator::CopyUnder(const engine::GameObject& original, const glm::vec3& at) {
  return *world().Instantiate(original, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &lastPlatformParent->transform());
}

// Moves `p` along z to where the next piece begins. With the default sizes and `distance` 550,
// five units stand at 550 to 554, the fifth being the 25 long last tile, and the end unit goes to
// 579. A `count` of 0 makes no units but still places the end unit, at `distance`, labelled "10x".
void MultiplierGenerator::GenerateMuls() {
  CheckTemplates();
  if (!lastPlatformParent) throw std::logic_error("MultiplierGenerator: GenerateMuls needs the zone holder of OnLevelStart");
  glm::vec3 p(0.0f, 0.0f, distance);
  std::size_t c = 0;
  for (int i = 0; i < count; ++i) {
    engine::GameObject& unit = CopyUnder(*mulTemplate, p);
    engine::GameObject& platform = RequireChild(unit, kUnitChildName, "mulTemplate");
    platform.transform().SetLocalScale({kUnitPlatformWidth, kUnitPlatformHeight, unitWidth});
    unit.GetComponentInChildren<engine::MeshRenderer>(true)->material()->SetColor(colors[c]);

    // Truncated remainder, as C++'s %; with a spacing of 0 only unit 1 gets an obstacle.
    const int remainder = xObstacleGap == 0 ? i - 1 : (i - 1) % xObstacleGap;
    // At a spacing of 4, indices 1, 5 and 9 (labels 2x, 6x and 10x) match, while index 0 gives -1
    // and stays free. A spacing of 1 matches index 0 too, since -1 % 1 is 0.
    if (remainder == 0) MakeGapObstacle(p, unit.transform());
    const bool last = i == count - 1;
    if (last) MakeLastTile(p, unit);
    p.z += last ? lastTileLength : unitWidth;
    unit.GetComponentInChildren<engine::Text>(true)->text = Label(i + 1);

    if (i == 0) {
      // Size and centre are in the platform's local space, so the trigger stretches with the scale
      // set above. The body is kinematic so that gravity and forces leave the platform in place.
      auto* trigger = platform.AddComponent<engine::BoxCollider>();
      trigger->size = {trigger->size.x, trigger->size.y * 2.0f, trigger->size.z};
      trigger->center = {0.0f, 0.0f, 0.5f};
      trigger->isTrigger = true;
      platform.AddComponent<engine::Rigidbody>()->isKinematic = true;
      platform.SetTag(items::tags::kFirstMul);
    }
    c = c + 1 == colors.size() ? 0 : c + 1;
  }
  engine::GameObject& end = CopyUnder(*lastMulTemplate, p + glm::vec3(0.0f, kEndUnitLift, 0.0f));
  // The next multiple of ten strictly above `count`: 5 gives 10, 12 gives 20, and 10 gives 20 as
  // well.
  end.GetComponentInChildren<engine::Text>(true)->text = Label(count - count % 10 + 10);
}

// Up to level 2 the right cube gets 0.325 and the passage 0.35, which leaves 0.325 for the left
// cube and centres the opening. Levels 3 and 4 use 0.3 and 0.3, leaving 0.4 on the left. Without a
// manager, level 1 is assumed.
float MultiplierGenerator::RightCubeWidth() {
  const int level = gameManager ? gameManager->currentLevel : 1;
  obstacleGap = 0.3f;
  if (level <= 2) {
    obstacleGap = 0.35f;
    return 0.325f;
  }
  if (level <= 4) return 0.3f;
  // Both ends are inclusive: 0.3 to 0.6 up to level 9, 0.1 to 0.7 beyond. With the 0.3 passage, a
  // right cube of 0.7 leaves the left one about no width.
  std::uniform_int_distribution<int> tenths = level <= 9 ? std::uniform_int_distribution<int>(3, 6)
                                                         : std::uniform_int_distribution<int>(1, 7);
  return static_cast<float>(tenths(random_)) / 10.0f;
}

void MultiplierGenerator::MakeGapObstacle(const glm::vec3& at, const engine::Transform& unit) {
  engine::GameObject& obstacle = CopyUnder(*obstacleTemplate, at);
  obstacle.transform().SetLocalScale({kUnitPlatformWidth, kObstacleHeight, unit.localScale().z * 0.5f});
  // Has to come before the next line, which reads the `obstacleGap` that this call sets.
  const float m = RightCubeWidth();
  const float g = obstacleGap;
  auto shape = [&](const char* cubeName, float xScale) {
    engine::GameObject& cube = RequireChild(obstacle, cubeName, "obstacleTemplate");
    if (lastObstacleMaterial) cube.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(lastObstacleMaterial.asset);
    const glm::vec3 scale = cube.transform().localScale();
    cube.transform().SetLocalScale({xScale, scale.y, scale.z});
  };
  shape(kRightCubeName, m);
  shape(kLeftCubeName, 1.0f - (m + g));
}

// The cubes take the wall's full depth (z scale 1). Only the collider is given the extra height,
// in local units: with a wall y scale of 0.1 and a cube y scale of 1 it stands 1 world unit tall,
// while the drawn wall stays low.
void MultiplierGenerator::FenceCube(engine::GameObject& wall, const char* cubeName, float xScale) const {
  engine::GameObject& cube = RequireChild(wall, cubeName, "obstacleTemplate");
  if (lastObstacleMaterial) cube.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(lastObstacleMaterial.asset);
  cube.transform().SetLocalScale({xScale, cube.transform().localScale().y, 1.0f});
  auto* box = cube.GetComponent<engine::BoxCollider>();
  box->size.y = kWallColliderHeight;
}

// Must run after GenerateMuls has scaled the platform as an ordinary unit, because it replaces
// that scale.
void MultiplierGenerator::MakeLastTile(const glm::vec3& at, engine::GameObject& unit) {
  RequireChild(unit, kUnitChildName, "mulTemplate").transform().SetLocalScale({lastTileWidth, kUnitPlatformHeight, lastTileLength});

  engine::GameObject& guide = CopyUnder(*obstacleTemplate, at);
  guide.transform().SetLocalScale({kUnitPlatformWidth, lastWallHeight, unit.transform().localScale().z * 0.5f});
  // The width beside the tile, halved and taken as a fraction of the 10 wide wall: (10 - 3.5) / 20
  // = 0.325 per side, which leaves an opening of 3.5, the tile's own width.
  const float guideCube = (kUnitPlatformWidth - lastTileWidth) / 20.0f;
  FenceCube(guide, kRightCubeName, guideCube);
  FenceCube(guide, kLeftCubeName, guideCube);

  engine::GameObject& rails = CopyUnder(*obstacleTemplate, at);
  rails.transform().SetLocalScale({lastTileWidth + 2.0f * lastWallWidth, lastWallHeight, lastTileLength});
  rails.SetName(kRailWallName);
  FenceCube(rails, kRightCubeName, lastWallWidth);
  FenceCube(rails, kLeftCubeName, lastWallWidth);
}

}  // namespace building
