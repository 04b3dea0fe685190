#pragma once
// The ball-sorting mode's game: at every level start it lays out a line of coloured balls along
// +z from `startPosObject`, fills both pools with decorative balls and shows each side's colours
// on its badge; taps on the left or right half of the screen push the front ball to that side.
// A ball pushed to its own colour family's side counts; one pushed to the other side gets an
// ExplosionScript (it bursts on landing and fails the level); the level is won 0.5 s after the
// last ball went to its own side, unless one went wrong.
//
// Tags: a ball's root carries "Left" or "Right", its colour family; the pool object is tagged
// "Pool" and holds "LeftPool/SpawnArea/Cube" and "RightPool/SpawnArea/Cube", whose rendered boxes
// are where the decorative balls drop from.
//
// Objects of a level live under "AllBalls": the line under "MovingBalls", and under "FallenBalls"
// the pushed bodies, the pool balls and burst fragments. The next level start removes it all.
//
// Timing: Awake finds the game controller and the pool; Start takes the sound service and the
// level data (also taken at the first level start if that comes first). The level-started
// handler is subscribed while enabled. Update moves the line (world units per second along -z)
// and reads touch 0 (pixels, bottom-left origin) once the controller has `started`.
// "CallGameWonDelay" is a delayed call by name.

#include <random>
#include <string>
#include <vector>

#include "ballsort/level_info.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"
#include "ballsort/ball_sort_tally.h"

namespace flow {
class GameManager;
}
namespace presentation {
class AudioManager;
}

namespace ballsort {

class LevelData;

class BallSpawner : public engine::Component, public ballsort::BallSortTally {
 public:
  static constexpr float kMovingLineSpeed = 2.0f;  // units per second
  static constexpr const char* kLeftTag = "Left";
  static constexpr const char* kRightTag = "Right";

  // Set in the scene.
  engine::ObjectRef badgeLeft;   // each badge has a child "GridPanel" of colour swatches (Images)
  engine::ObjectRef badgeRight;
  engine::Handle<engine::Text> instructionText;
  engine::ObjectRef leftIcon;    // shows which side the front ball belongs to, until the line starts
  engine::ObjectRef rightIcon;
  engine::ObjectRef ballTemplate;  // a root with the visible, colliding ball body as its first child
  engine::ObjectRef startPosObject;
  int ballCount = 20;        // balls in the current line
  int poolBallCount = 20;    // decorative balls per pool
  float ballScale = 0.5f;    // applied to every ball's scale
  float ballGap = 0.01f;     // world units between neighbours in the line
  float speed = 2.0f;        // of the line, units per second toward -z; set per level
  float force = 5.0f;        // sideways push: a force of force x side x ballMass for one physics step
  float ballMass = 10.0f;    // of a pushed ball, kilograms
  int firstTimeOnlyLevelCount = kFirstTimeOnlyLevelCount;

  // Fixed side sequences (0 left, 1 right): row 0 at level 3, row 1 at level 4.
  std::vector<std::vector<int>> ballRandomList{FixedSideRows()[0], FixedSideRows()[1]};

  // State of the current level.
  engine::ObjectRef pool;
  engine::ObjectRef allBalls;
  engine::ObjectRef fallenBalls;
  engine::ObjectRef moveBalls;
  std::vector<engine::ObjectRef> movingBalls;  // the line, front ball first
  engine::ObjectRef targetBall;                // the front ball
  std::vector<engine::Color> leftColorData;
  std::vector<engine::Color> rightColorData;
  int leftColorsCount = 0;
  int rightColorsCount = 0;
  int totalLevelsCount = 0;
  int index = 0;  // 1-based record number in use
  bool startBall = false;  // the first correct tap started the line
  std::string startBallTag;
  bool wrongSide = false;  // a ball went to the wrong side in this level
  int halfX = 0;           // half the screen width, pixels
  engine::Handle<flow::GameManager> gameManager;
  engine::Handle<presentation::AudioManager> am;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  // The level-started handler.
  void OnNewLevelLoad();
  void SetBadge();
  void SpawnBalls();
  void SpawnInitialBalls();
  // Pushes `ball` (a root of the line) to side -1 (left) or +1 (right).
  void PushBall(engine::GameObject* ball, int side);
  void CallGameWonDelay();

  // The current record's colour index lists (the record's own, filled in at level start).
  const std::vector<int>& leftIndices() const;
  const std::vector<int>& rightIndices() const;
  // The generator of every random choice of the mode (seeded with --seed when given).
  std::mt19937& random() { return random_; }

  int ballsTotal() const override { return ballCount; }
  int ballsSorted() const override { return sortedCount_; }

 private:
  void TakeLevelData();
  LevelInfo& CurrentRecord() const;
  void MakeBall(const glm::vec3& position, int side, engine::Transform& parent, glm::vec3& next);
  void DropPoolBalls(const engine::GameObject& cube, const std::vector<engine::Color>& palette, const std::vector<int>& indices,
                     glm::vec2 halfSize, int k);
  void Show(const engine::ObjectRef& object, bool shown) const;
  int HalfScreenWidth() const;

  engine::Handle<LevelData> levelData_;
  std::mt19937 random_;
  int sortedCount_ = 0;
};

}  // namespace ballsort
