#pragma once
// Lays out the multiplier zone at the end of the level's track, anew at every level start: a row
// of coloured platform units labelled "1x", "2x", ... along +z, gap obstacles across some of them,
// a long last tile fenced by a guide wall and a rail wall, and an end unit labelled with the top
// multiplier. The first unit's platform carries the "FirstMul" trigger where the lava finale
// starts; the end unit's template carries "LastMul", where the level is won.
//
// The zone starts at the world z of the level's marker (`zoneMarkerName`, an empty object at the
// end of each level template's track); `distance` holds that z once the zone is built. Everything
// of one zone sits under one holder named "Platform" under this object, so one destroy removes it.
//
// Templates (content): `mulTemplate` has a child "MulUnit" (the platform, scaled here), a mesh
// renderer (the first one below the unit is coloured) and a Text (the label); the platform collider
// on layer "Multiplier" sits two levels below the unit's root, so the end-of-level ray climbs from
// it to the root to read the label. `lastMulTemplate` has a Text. `obstacleTemplate` has children
// "RightCube" and "LeftCube", each with a mesh renderer and a box collider, each filling the
// fraction of the width given by its x scale from its own outer edge.
//
// Units: world units; the zone is not rotated. Subscribes to the level-started event while
// enabled; registers tuning input 1 "xGap" before its first frame.

#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace engine {
class Material;
class Transform;
}  // namespace engine
namespace flow {
class GameManager;
}

namespace building {

class MultiplierGenerator : public engine::Component {
 public:
  static constexpr const char* kHolderName = "Platform";
  static constexpr const char* kUnitChildName = "MulUnit";
  static constexpr const char* kRightCubeName = "RightCube";
  static constexpr const char* kLeftCubeName = "LeftCube";
  static constexpr const char* kRailWallName = "Vesk";
  static constexpr int kGapSlot = 1;

  // Set in the scene.
  engine::ObjectRef mulTemplate;
  engine::ObjectRef lastMulTemplate;
  engine::ObjectRef obstacleTemplate;
  engine::AssetRef<engine::Material> lastObstacleMaterial;  // both cubes of every obstacle made here
  int count = 5;                // units, the last tile included
  float unitWidth = 1.0f;       // depth of a unit and the step between units
  float distance = 550.0f;      // world z of the first unit; taken from the level's marker
  std::string zoneMarkerName = "MultiplierStart";
  std::vector<engine::Color> colors;  // unit colours in turn; at least one
  int xObstacleGap = 4;         // a gap obstacle every this many units, from unit 1
  float obstacleGap = 0.25f;    // passage width fraction of the last gap obstacle
  float lastTileWidth = 3.5f;
  float lastTileLength = 25.0f;
  float lastWallWidth = 0.1f;   // width fraction of each rail of the rail wall
  float lastWallHeight = 0.1f;  // y scale of the guide wall and the rail wall
  int seed = 0;                 // of the obstacle widths at higher levels; the run's --seed wins

  // Run-time state.
  engine::ObjectRef lastPlatformParent;  // the holder of the current zone
  engine::Handle<flow::GameManager> gameManager;
  bool set = false;  // the tuning slot is registered

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void OnLevelStart();
  void GenerateMuls();
  void OnEditValueChanged();

 private:
  void PlaceAtLevelMarker();
  void CheckTemplates() const;
  void MakeGapObstacle(const glm::vec3& at, const engine::Transform& unit);
  void MakeLastTile(const glm::vec3& at, engine::GameObject& unit);
  engine::GameObject& CopyUnder(const engine::GameObject& original, const glm::vec3& at);
  // Width fraction of the right cube of a gap obstacle at the current level; sets obstacleGap.
  float RightCubeWidth();
  void FenceCube(engine::GameObject& wall, const char* cubeName, float xScale) const;

  std::mt19937 random_{0};
};

}  // namespace building
