/*
 * Runs a ball-sorting level from building the line to reporting the win. The level-started event
 * leads to OnNewLevelLoad, which clears the former level, selects a record through index and
 * builds badges, line and pool balls from it. Update then waits for a tap on the first ball's
 * side, moves the line and passes each new touch to PushBall. movingBalls is kept front first, and
 * the tag MakeBall gives a ball decides later whether a push was right. The win is reported with a
 * delay, and only if no push went wrong.
 */
#include "ballsort/ball_spawner.h"

#include <stdexcept>

#include "ballsort/explosion_script.h"
#include "ballsort/level_data.h"
#include "ballsort/sphere_factory.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render.h"
#include "engine/ui/image.h"
#include "flow/game_manager.h"
#include "presentation/audio_manager.h"

namespace ballsort {
namespace {

// These are also the values read from ballRandomList. PushBall uses another convention for its
// side, -1 for left and +1 for right.
constexpr int kLeft = 0;
constexpr int kRight = 1;

// Null means the level has no instruction, and the caller then hides the text.
const char* InstructionFor(int level) {
  switch (level) {
    case 1: return "TAP ON LEFT SIDE TO PULL THE BALL LEFT";
    case 2: return "TAP ON RIGHT SIDE TO PULL THE BALL RIGHT";
    case 3: return "SORT THE BALLS TO LEFT AND RIGHT AS PER COLOR";
    default: return nullptr;
  }
}

// The indices 0 .. count - 1 into an empty list: the first `count` palette colours.
void FillIfEmpty(std::vector<int>& indices, int count) {
  // Indices set in the level data win over the default. An empty list with a count of 3 becomes 0,
  // 1, 2.
  if (!indices.empty()) return;
  for (int i = 0; i < count; ++i) indices.push_back(i);
}

}  // namespace

void BallSpawner::Awake() {
  halfX = HalfScreenWidth();
  // Must be set before OnEnable runs, since OnEnable skips the subscription when there is no game
  // manager.
  gameManager = world().FindObjectOfType<flow::GameManager>();
  if (!gameManager) throw std::runtime_error("BallSpawner on '" + gameObject().name() + "': no GameManager in the scene");
  pool = world().FindWithTag("Pool");
  const engine::Application* application = engine::Application::Current();
  // With a seed given, the sides, colours and pool positions drawn from random_ repeat from run to
  // run.
  if (application && application->options().seed)
    random_.seed(static_cast<std::mt19937::result_type>(*application->options().seed));
  else
    random_.seed(std::random_device{}());
}

void BallSpawner::OnEnable() {
  if (gameManager) gameManager->levelStartedEvent.Subscribe(this, &BallSpawner::OnNewLevelLoad);
}

void BallSpawner::OnDisable() {
  if (gameManager) gameManager->levelStartedEvent.Unsubscribe(this);
}

void BallSpawner::Start() {
  // May be null; PushBall then plays no sound.
  am = presentation::AudioManager::Instance;
  TakeLevelData();
}

void BallSpawner::TakeLevelData() {
  // Called from both Start and OnNewLevelLoad, so it works whichever comes first; once the data is
  // found, later calls return at once.
  if (levelData_) return;
  levelData_ = world().FindObjectOfType<LevelData>();
  if (!levelData_) throw std::runtime_error("BallSpawner on '" + gameObject().name() + "': no LevelData in the scene");
  leftColorData = levelData_->leftColors;
  rightColorData = levelData_->rightColors;
}

LevelInfo& BallSpawner::CurrentRecord() const {
  // index counts from 1, so record 1 is element 0. Both 0 and a number past the end are refused.
  if (!levelData_ || index < 1 || index > static_cast<int>(levelData_->levelInfo.size()))
    throw std::logic_error("BallSpawner: no level record in use");
  return levelData_->levelInfo[static_cast<std::size_t>(index - 1)];
}

const std::vector<int>& BallSpawner::leftIndices() const { return CurrentRecord().leftColorIndices; }
const std::vector<int>& BallSpawner::rightIndices() const { return CurrentRecord().rightColorIndices; }

// Integer division: a width of 1081 gives 540, and a touch at x = 540 counts as right because left
// is tested with "less than".
int BallSpawner::HalfScreenWidth() const { return engine::Render().screenSize().x / 2; }

void BallSpawner::Show(const engine::ObjectRef& object, bool shown) const {
  if (object) object->SetActive(shown);
}

void BallSpawner::OnNewLevelLoad() {
  // A win still pending from the level before must not end this one.
  CancelInvoke("CallGameWonDelay");
  wrongSide = false;
  startBall = false;
  sortedCount_ = 0;
  Show(leftIcon, false);
  Show(rightIcon, false);
  if (allBalls) {
    // Out of the simulation and the picture now; freed at the end of the frame.
    allBalls->SetActive(false);
    world().Destroy(allBalls.get());
  }
  // The level-started event can arrive before Start has loaded the data, and the record count
  // below needs it.
  TakeLevelData();
  flow::GameManager& game = *gameManager;
  totalLevelsCount = static_cast<int>(levelData_->levelInfo.size());
  index = game.currentLevel;

  if (instructionText) {
    if (const char* instruction = InstructionFor(game.currentLevel)) {
      instructionText->text = instruction;
      instructionText->gameObject().SetActive(true);
    } else {
      instructionText->gameObject().SetActive(false);
    }
  }

  // index held the level number until here; from now on it is the record number that CurrentRecord
  // reads. Code that needs the real level goes on using currentLevel.
  index = RecordNumberForLevel(index, totalLevelsCount, firstTimeOnlyLevelCount);
  LevelInfo& record = CurrentRecord();
  ballCount = BallsInLine(record);
  speed = record.stationary ? 0.0f : kMovingLineSpeed;

  if (game.scoreText) {
    game.scoreText->text = std::to_string(ballCount);
    game.scoreText->gameObject().SetActive(true);  // the previous level's end hid it
  }
  game.score = ballCount;

  leftColorsCount = record.leftColorCount;
  rightColorsCount = record.rightColorCount;
  // record is a reference into the level data, so the filled lists stay there and a later use of
  // the same record finds them ready. This has to precede the badges and balls, which read their
  // colours from these lists.
  FillIfEmpty(record.leftColorIndices, leftColorsCount);
  FillIfEmpty(record.rightColorIndices, rightColorsCount);

  // SpawnBalls must run before SpawnInitialBalls: it checks ballTemplate and creates fallenBalls,
  // and the pool balls need both.
  SetBadge();
  SpawnBalls();
  SpawnInitialBalls();
}

void BallSpawner::SetBadge() {
  // Hides every swatch, then shows one per colour in use, so none is left over from the previous
  // level. A badge that isn't set is skipped.
  const auto paint = [](const engine::ObjectRef& badge, const std::vector<engine::Color>& palette, const std::vector<int>& indices,
                        const char* side) {
    if (!badge) return;
    engine::Transform* grid = badge->transform().Find("GridPanel");
    if (!grid) throw std::runtime_error(std::string("BallSpawner: the ") + side + " badge '" + badge->name() + "' has no child \"GridPanel\"");
    for (engine::Transform* swatch : grid->children()) swatch->gameObject().SetActive(false);
    if (indices.size() > grid->childCount())
      throw std::runtime_error(std::string("BallSpawner: the ") + side + " badge shows " + std::to_string(grid->childCount()) +
                               " swatches, the level uses " + std::to_string(indices.size()) + " colours");
    for (std::size_t k = 0; k < indices.size(); ++k) {
      engine::GameObject& swatch = grid->GetChild(k)->gameObject();
      // at() throws for an index outside the palette; a negative index becomes a huge one in the
      // cast and is caught as well.
      if (auto* image = swatch.GetComponent<engine::Image>()) image->color = palette.at(static_cast<std::size_t>(indices[k]));
      swatch.SetActive(true);
    }
  };
  paint(badgeLeft, leftColorData, leftIndices(), "left");
  paint(badgeRight, rightColorData, rightIndices(), "right");
}

void BallSpawner::SpawnBalls() {
  if (!ballTemplate) throw std::runtime_error("BallSpawner on '" + gameObject().name() + "': no ballTemplate set in the scene");
  if (!startPosObject) throw std::runtime_error("BallSpawner on '" + gameObject().name() + "': no startPosObject set in the scene");
  movingBalls.clear();
  engine::World& owner = world();
  // The line and the fallen balls both hang below this one object, so removing it at the next
  // level clears them together.
  allBalls = owner.CreateObject("AllBalls");
  fallenBalls = owner.CreateObject("FallenBalls", &allBalls->transform());
  moveBalls = owner.CreateObject("MovingBalls", &allBalls->transform());

  glm::vec3 p = startPosObject->transform().position();
  p.y = 0.0f;
  const int level = gameManager->currentLevel;
  const int half = ballCount / 2;
  int lefts = 0;
  int rights = 0;
  std::bernoulli_distribution coin(0.5);
  for (int k = 0; k < ballCount; ++k) {
    int side = kRight;
    // Rows follow the level number, not the record number: level kFixedSideLevelFirst uses row 0.
    // Balls beyond the end of a row fall through to the rules below.
    const int fixedRow = level - kFixedSideLevelFirst;
    if (fixedRow >= 0 && fixedRow < static_cast<int>(ballRandomList.size()) &&
        k < static_cast<int>(ballRandomList[static_cast<std::size_t>(fixedRow)].size())) {
      side = ballRandomList[static_cast<std::size_t>(fixedRow)][static_cast<std::size_t>(k)];
    } else if (leftColorsCount == 0) {
      side = kRight;
    } else if (rightColorsCount == 0) {
      side = kLeft;
    } else if (lefts < half) {
      side = coin(random_) ? kLeft : kRight;
    } else {
      side = rights < half ? kRight : kLeft;
    }
    (side == kLeft ? lefts : rights) += 1;
    // p is both the position and the output. MakeBall writes it as its last step, after its final
    // use of the position.
    MakeBall(p, side, moveBalls->transform(), p);
  }

  targetBall = movingBalls.empty() ? engine::ObjectRef() : movingBalls.front();
  // Remembered for the whole wait before the start, where Update compares it with the tapped half.
  // With no balls it is empty, and no tap starts the line.
  startBallTag = targetBall ? targetBall->tag() : std::string();
  if (startBallTag == kLeftTag) Show(leftIcon, true);
  if (startBallTag == kRightTag) Show(rightIcon, true);
}

void BallSpawner::MakeBall(const glm::vec3& position, int side, engine::Transform& parent, glm::vec3& next) {
  engine::GameObject* ball = world().Instantiate(*ballTemplate);
  ball->transform().SetParent(&parent, true);
  // Scaled before the step to the next ball is worked out, because that step uses the scaled size.
  ball->transform().SetLocalScale(ball->transform().localScale() * ballScale);
  ball->transform().SetPosition(position);
  movingBalls.push_back(ball);

  const bool left = side == kLeft;
  const std::vector<int>& indices = left ? leftIndices() : rightIndices();
  const std::vector<engine::Color>& palette = left ? leftColorData : rightColorData;
  if (indices.empty())
    throw std::runtime_error(std::string("BallSpawner: level record ") + std::to_string(index) + " makes a " + (left ? "left" : "right") +
                             " ball but has no " + (left ? "left" : "right") + " colours");
  // The bounds are inclusive, hence size - 1; the check above keeps an empty list from wrapping
  // that to a huge number.
  std::uniform_int_distribution<std::size_t> pick(0, indices.size() - 1);
  const engine::Color color = palette.at(static_cast<std::size_t>(indices[pick(random_)]));
  auto* renderer = ball->GetComponentInChildren<engine::MeshRenderer>();
  if (!renderer) throw std::runtime_error("BallSpawner: the ball template '" + ballTemplate->name() + "' has no MeshRenderer");
  renderer->material()->SetColor(color);
  ball->SetTag(left ? kLeftTag : kRightTag);

  // The line grows towards +z while Update moves it towards -z, so the ball made first leads. A
  // ballGap of 0.5 and a scaled z of 1 put the next ball 1.5 further on.
  next = position + glm::vec3(0.0f, 0.0f, ballGap + ball->transform().localScale().z);
}

void BallSpawner::SpawnInitialBalls() {
  if (!pool) throw std::runtime_error("BallSpawner: no object tagged \"Pool\" in the scene");
  engine::Transform* leftCube = pool->transform().Find("LeftPool/SpawnArea/Cube");
  engine::Transform* rightCube = pool->transform().Find("RightPool/SpawnArea/Cube");
  if (!leftCube || !rightCube)
    throw std::runtime_error("BallSpawner: the pool '" + pool->name() + "' needs LeftPool/SpawnArea/Cube and RightPool/SpawnArea/Cube");
  const auto* rightRenderer = rightCube->gameObject().GetComponent<engine::MeshRenderer>();
  if (!rightRenderer) throw std::runtime_error("BallSpawner: RightPool/SpawnArea/Cube has no MeshRenderer to measure");
  // Only the right cube is measured, and both pools use its half extents. An area of 4 by 2 gives
  // offsets of up to 2 in x and 1 in z.
  const engine::Bounds area = rightRenderer->bounds();
  const glm::vec2 halfSize(area.size().x * 0.5f, area.size().z * 0.5f);
  for (int k = 0; k < poolBallCount; ++k) {
    DropPoolBalls(leftCube->gameObject(), leftColorData, leftIndices(), halfSize, k);
    DropPoolBalls(rightCube->gameObject(), rightColorData, rightIndices(), halfSize, k);
  }
}

void BallSpawner::DropPoolBalls(const engine::GameObject& cube, const std::vector<engine::Color>& palette,
                                const std::vector<int>& indices, glm::vec2 halfSize, int k) {
  if (indices.empty()) return;
  // Cycles through the side's colours rather than drawing them: indices 4 and 7 give 4, 7, 4 for k
  // = 0, 1, 2. A side without colours has returned already, so the remainder never divides by
  // zero.
  const engine::Color color = palette.at(static_cast<std::size_t>(indices[static_cast<std::size_t>(k) % indices.size()]));
  const auto* templateRenderer = ballTemplate->GetComponentInChildren<engine::MeshRenderer>(true);
  engine::GameObject* sphere =
      CreateSphere(world(), "PoolBall", &fallenBalls->transform(), templateRenderer ? templateRenderer->sharedMaterial() : nullptr, color);
  sphere->transform().SetLocalScale(sphere->transform().localScale() * ballScale);
  std::uniform_real_distribution<float> alongX(-halfSize.x, halfSize.x);
  std::uniform_real_distribution<float> alongZ(-halfSize.y, halfSize.y);
  // Drawn in separate statements to fix their order; as arguments of one call they could be
  // evaluated either way round, and a seeded run could differ between compilers.
  const float x = alongX(random_);
  const float z = alongZ(random_);
  sphere->transform().SetPosition(cube.transform().position() + glm::vec3(x, 0.0f, z));
  sphere->AddComponent<engine::Rigidbody>();
}

void BallSpawner::Update() {
  if (!gameManager) return;
  const flow::GameManager& game = *gameManager;
  if (!game.started || game.gameWon || game.gameLost) return;
  const engine::InputSystem& input = engine::Input();
  // Halves of the screen as it is now (a desktop window may have been resized).
  if (input.touchCount() > 0) halfX = HalfScreenWidth();

  // Nothing moves until the first ball's own side is tapped; a tap on the wrong half is ignored
  // here and costs nothing. The accepted tap runs on into the code below, so if it has just begun
  // it also pushes the first ball in the same frame.
  if (!startBall) {
    if (input.touchCount() > 0) {
      const float x = input.GetTouch(0).position.x;
      if ((x < static_cast<float>(halfX) && startBallTag == kLeftTag) || (x >= static_cast<float>(halfX) && startBallTag == kRightTag)) {
        startBall = true;
        if (instructionText) instructionText->gameObject().SetActive(false);
        Show(leftIcon, false);
        Show(rightIcon, false);
      }
    }
    if (!startBall) return;
  }

  const glm::vec3 step(0.0f, 0.0f, -speed * world().time().deltaTime);
  // The handle is tested because a ball may have been destroyed while still listed.
  for (const engine::ObjectRef& ball : movingBalls)
    if (ball) ball->transform().Translate(step);

  if (!movingBalls.empty() && input.touchCount() > 0) {
    const engine::Touch& touch = input.GetTouch(0);
    // Only the frame in which the touch begins counts, so a finger held down pushes one ball, not
    // one per frame.
    if (touch.phase == engine::TouchPhase::Began)
      PushBall(movingBalls.front().get(), touch.position.x < static_cast<float>(halfX) ? -1 : 1);
  }
}

void BallSpawner::PushBall(engine::GameObject* ball, int side) {
  if (!ball) return;
  if (am) {
    if (side < 0) am->PlayLeftSound();
    else am->PlayRightSound();
  }
  // Taken out of the line first, so the later checks for an empty line and the new front ball see
  // it without this one.
  for (auto it = movingBalls.begin(); it != movingBalls.end(); ++it) {
    if (it->get() == ball) {
      movingBalls.erase(it);
      break;
    }
  }
  if (ball->transform().childCount() == 0) throw std::runtime_error("BallSpawner: ball '" + ball->name() + "' has no body (first child)");
  engine::GameObject& body = ball->transform().GetChild(0)->gameObject();
  // The body is moved out from under the ball before the ball is destroyed below; left there it
  // would be destroyed too. It keeps its world position and falls on its own.
  body.transform().SetParent(&fallenBalls->transform(), true);
  auto* rigidbody = body.AddComponent<engine::Rigidbody>();
  rigidbody->mass = ballMass;
  // The factor ballMass cancels the division by mass in the physics step, so changing the mass
  // leaves the sideways acceleration the same.
  rigidbody->AddForce(glm::vec3(force * static_cast<float>(side) * ballMass, 0.0f, 0.0f), engine::ForceMode::Force);

  gameManager->DecrementBallCount();

  // Read from the ball, which carries the tag, and not from the detached body.
  const bool wrong = (ball->CompareTag(kLeftTag) && side > 0) || (ball->CompareTag(kRightTag) && side < 0);
  if (wrong) {
    wrongSide = true;
    body.AddComponent<ExplosionScript>();
    if (ball->CompareTag(kRightTag)) engine::Log("explosion added");
  } else {
    ++sortedCount_;
    // Reached only when the last ball went to its own side; a wrong last push schedules nothing.
    // The name must match the one OnNewLevelLoad cancels.
    if (movingBalls.empty()) Invoke("CallGameWonDelay", 0.5f);
  }
  // Moves on to the next ball at once, so readers such as the auto player don't keep aiming at the
  // one being destroyed.
  targetBall = movingBalls.empty() ? engine::ObjectRef() : movingBalls.front();
  world().Destroy(ball);
}

void BallSpawner::CallGameWonDelay() {
  // The last ball can be right after an earlier wrong one, so the flag for the whole level is
  // checked here.
  if (!wrongSide) gameManager->GameWon();
}

}  // namespace ballsort
