/*
 * Makes the ball-sorting components usable from scenes by pairing text names with member pointers
 * in the type registry. Field names connect scene data to members, while Method names are what
 * delayed calls look up, so renaming a string here breaks whatever still uses the old one. The
 * loader for level files is set up first.
 */
#include "ballsort/ballsort_types.h"

#include "ballsort/ball_sort_auto_player.h"
#include "ballsort/ball_spawner.h"
#include "ballsort/bottom_trigger.h"
#include "ballsort/explosion_script.h"
#include "ballsort/level_data.h"
#include "ballsort/level_table.h"
#include "ballsort/win_moment.h"
#include "flow/game_manager.h"

namespace ballsort {

void RegisterBallSortTypes(engine::TypeRegistry& registry) {
  // Serves asset references of type LevelTable, such as LevelData::levels; a malformed file makes
  // Load throw, so no partial table comes out.
  engine::Assets::RegisterLoader<LevelTable>([](const std::string& path) { return LevelTable::Load(path); });
  registry.Register<LevelData>("LevelData")
      .Field("levels", &LevelData::levels);
  // Per-level state such as movingBalls, targetBall and wrongSide is not registered.
  // CallGameWonDelay must keep this exact string, because it is called by name after a delay.
  registry.Register<BallSpawner>("BallSpawner")
      .Field("badgeLeft", &BallSpawner::badgeLeft)
      .Field("badgeRight", &BallSpawner::badgeRight)
      .Field("instructionText", &BallSpawner::instructionText)
      .Field("leftIcon", &BallSpawner::leftIcon)
      .Field("rightIcon", &BallSpawner::rightIcon)
      .Field("ballTemplate", &BallSpawner::ballTemplate)
      .Field("startPosObject", &BallSpawner::startPosObject)
      .Field("ballCount", &BallSpawner::ballCount)
      .Field("poolBallCount", &BallSpawner::poolBallCount)
      .Field("ballScale", &BallSpawner::ballScale)
      .Field("ballGap", &BallSpawner::ballGap)
      .Field("speed", &BallSpawner::speed)
      .Field("force", &BallSpawner::force)
      .Field("ballMass", &BallSpawner::ballMass)
      .Field("firstTimeOnlyLevelCount", &BallSpawner::firstTimeOnlyLevelCount)
      .Method("OnNewLevelLoad", &BallSpawner::OnNewLevelLoad)
      .Method("SetBadge", &BallSpawner::SetBadge)
      .Method("SpawnBalls", &BallSpawner::SpawnBalls)
      .Method("SpawnInitialBalls", &BallSpawner::SpawnInitialBalls)
      .Method("CallGameWonDelay", &BallSpawner::CallGameWonDelay);
  // EnableCollision has to match the string that ExplosionScript::Start passes to Invoke, or the
  // script would not be armed.
  registry.Register<ExplosionScript>("ExplosionScript")
      .Field("collide", &ExplosionScript::collide)
      .Field("collided", &ExplosionScript::collided)
      .Method("Explosion", &ExplosionScript::Explosion)
      .Method("EnableCollision", &ExplosionScript::EnableCollision);
  // A gameManager set in the scene is replaced in Start by the controller found in the world.
  registry.Register<BottomTrigger>("BottomTrigger").Field("gameManager", &BottomTrigger::gameManager);
  registry.Register<WinMoment>("WinMoment")
      .Field("completeText", &WinMoment::completeText)
      .Field("sortedText", &WinMoment::sortedText)
      .Field("popSeconds", &WinMoment::popSeconds)
      .Method("OnLevelStarted", &WinMoment::OnLevelStarted);
  registry.Register<BallSortAutoPlayer>("BallSortAutoPlayer")
      .Field("gameManager", &BallSortAutoPlayer::gameManager)
      .Field("ballSpawner", &BallSortAutoPlayer::ballSpawner)
      .Field("tapPause", &BallSortAutoPlayer::tapPause);
}

}  // namespace ballsort
