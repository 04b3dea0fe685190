/*
 * Binds the string names of three component types, and of chosen fields, methods and routines, to
 * their C++ members through the type registry. One function does it all, with one chained
 * registration per type: the model builder, its clip plane and the score keeper. Each entry pairs
 * a text key with a member pointer, so the compiler checks that the member exists but not that the
 * text matches it. Renaming a member therefore leaves its key as it was, while editing a key
 * changes the name under which the member is found.
 */
#include "building/building_types.h"

#include "building/build_manager.h"
#include "presentation/loss_feedback.h"
#include "building/score_manager.h"
#include "engine/core/type_registry.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "presentation/audio_manager.h"
#include "building/clipping_plane.h"

namespace building {

// Being a free function, it can bind public members only; private state such as the builder's list
// of running effects stays out of reach. For the clip plane the order of calls by name matters:
// ActivatePlane clears secondLegStarted, so SetSecondLegStarted has to come after it.
// ActivatePlane also sets updateConstantly to true and a delayed routine sets it to false 2 real
// seconds later, so a value given to that field beforehand does not last past activation.
void RegisterBuildingTypes(engine::TypeRegistry& registry) {
  // Settings and running state are bound alike here: count and waitTime are tuned, while upCount
  // and piecesBuilt change during a level. GameFailed has two overloads, so its bare address would
  // be ambiguous; the cast picks the one without parameters, which passes FailureCause::None.
  // Coroutines go through RoutineMethod and plain calls through Method. Keep "Build", "Destroy"
  // and "LastLavaEating" spelled as they are, since these routines are also stopped by name.
  registry.Register<BuildManager>("BuildManager")
      .Field("count", &BuildManager::count)
      .Field("waitTime", &BuildManager::waitTime)
      .Field("leanTime", &BuildManager::leanTime)
      .Field("scaleFactor", &BuildManager::scaleFactor)
      .Field("initialBottomOffest", &BuildManager::initialBottomOffest)
      .Field("axisSkipScore", &BuildManager::axisSkipScore)
      .Field("showEffects", &BuildManager::showEffects)
      .Field("portionShader", &BuildManager::portionShader)
      .Field("goUpTemplate", &BuildManager::goUpTemplate)
      .Field("scoreCollectionTextTemplate", &BuildManager::scoreCollectionTextTemplate)
      .Field("gameManagerCanvas", &BuildManager::gameManagerCanvas)
      .Field("fromRect", &BuildManager::fromRect)
      .Field("toRect", &BuildManager::toRect)
      .Field("lossFromRect", &BuildManager::lossFromRect)
      .Field("lossFeedback", &BuildManager::lossFeedback)
      .Field("greenImage", &BuildManager::greenImage)
      .Field("aboutText", &BuildManager::aboutText)
      .Field("makeText", &BuildManager::makeText)
      .Field("pole", &BuildManager::pole)
      .Field("target", &BuildManager::target)
      .Field("poleParent", &BuildManager::poleParent)
      .Field("poleHeight", &BuildManager::poleHeight)
      .Field("poleTop", &BuildManager::poleTop)
      .Field("topHeight", &BuildManager::topHeight)
      .Field("bottomHeight", &BuildManager::bottomHeight)
      .Field("totalHeight", &BuildManager::totalHeight)
      .Field("unitHeight", &BuildManager::unitHeight)
      .Field("upCount", &BuildManager::upCount)
      .Field("buildCompleted", &BuildManager::buildCompleted)
      .Field("firstLiftDone", &BuildManager::firstLiftDone)
      .Field("effectParent", &BuildManager::effectParent)
      .Field("building", &BuildManager::building)
      .Field("stackUpHeight", &BuildManager::stackUpHeight)
      .Field("lastLavaWaitTime", &BuildManager::lastLavaWaitTime)
      .Field("currentUpScale", &BuildManager::currentUpScale)
      .Field("secondLegTemplate", &BuildManager::secondLegTemplate)
      .Field("secondLeg", &BuildManager::secondLeg)
      .Field("secondLegStackStarted", &BuildManager::secondLegStackStarted)
      .Field("secondLegStackedUpCount", &BuildManager::secondLegStackedUpCount)
      .Field("trailPaintTemplate", &BuildManager::trailPaintTemplate)
      .Field("trailPaint", &BuildManager::trailPaint)
      .Field("eatStarted", &BuildManager::eatStarted)
      .Field("stackDownHeight", &BuildManager::stackDownHeight)
      .Field("set", &BuildManager::set)
      .Field("piecesBuilt", &BuildManager::piecesBuilt)
      .Field("piecesLost", &BuildManager::piecesLost)
      .Field("gm", &BuildManager::gm)
      .Field("levelSetter", &BuildManager::levelSetter)
      .Field("am", &BuildManager::am)
      .Field("sm", &BuildManager::sm)
      .Field("characterLogic", &BuildManager::characterLogic)
      .Method("BuildOnce", &BuildManager::BuildOnce)
      .Method("DestroyOnce", &BuildManager::DestroyOnce)
      .Method("GameFailed", static_cast<void (BuildManager::*)()>(&BuildManager::GameFailed))
      .Method("OnLevelLoaded", &BuildManager::OnLevelLoaded)
      .Method("OnEditValueChanged", &BuildManager::OnEditValueChanged)
      .Method("EatRemaining", &BuildManager::EatRemaining)
      .Method("CalculateMultiplier", &BuildManager::CalculateMultiplier)
      .RoutineMethod("Build", &BuildManager::Build)
      .RoutineMethod("Destroy", &BuildManager::Destroy)
      .RoutineMethod("LastLavaEating", &BuildManager::LastLavaEating);
  // The model's clip plane.
  registry.Register<ClippingPlane>("ClippingPlane")
      .Field("clippingShader", &ClippingPlane::clippingShader)
      .Field("target", &ClippingPlane::target)
      .Field("planeActive", &ClippingPlane::planeActive)
      .Field("secondLegStarted", &ClippingPlane::secondLegStarted)
      .Field("updateConstantly", &ClippingPlane::updateConstantly)
      .Method("ActivatePlane", &ClippingPlane::ActivatePlane)
      .Method("DeActivatePlane", &ClippingPlane::DeActivatePlane)
      .Method("SetSecondLegStarted", &ClippingPlane::SetSecondLegStarted);
  // OnLevelStart is the one method of the score keeper bound by name; its other entries are
  // fields.
  registry.Register<ScoreManager>("ScoreManager")
      .Field("score", &ScoreManager::score)
      .Field("totalScore", &ScoreManager::totalScore)
      .Field("lastMultiplier", &ScoreManager::lastMultiplier)
      .Field("scoreText", &ScoreManager::scoreText)
      .Field("multiplierText", &ScoreManager::multiplierText)
      .Field("finalScoreText", &ScoreManager::finalScoreText)
      .Field("totalScoreText", &ScoreManager::totalScoreText)
      .Field("gameManager", &ScoreManager::gameManager)
      .Field("canvas", &ScoreManager::canvas)
      .Method("OnLevelStart", &ScoreManager::OnLevelStart);
}

}  // namespace building
