/*
 * Connects the layout components to the authoring tool by name. RegisterAuthoringTypes gives the
 * registry the type names, the fields as member pointers and the methods that can be run by name;
 * AuthoringOperations lists those methods with a line of help for each. The two halves share only
 * spelling: the table holds plain strings, so the compiler can't catch an entry whose type or
 * method was renamed in the registrations alone. A new operation needs an entry in both.
 */
#include "authoring/authoring_types.h"

#include "authoring/animation_script.h"
#include "authoring/disable_shadows.h"
#include "authoring/level_generator.h"
#include "authoring/multi_color_cylinder.h"
#include "authoring/multi_group_script.h"
#include "authoring/position_children.h"
#include "authoring/reposition.h"
#include "authoring/rod_over_obstacle_script.h"
#include "authoring/stand_generator.h"
#include "authoring/three_row_reposition.h"
#include "items/trigger_data.h"

namespace authoring {

// The quoted names are separate from the C++ ones. Renaming a member breaks the build here until
// the pointer is updated, but the registered name changes only if the string is edited too.
void RegisterAuthoringTypes(engine::TypeRegistry& registry) {
  registry.Register<AnimationScript>("AnimationScript")
      .Field("isAnimated", &AnimationScript::isAnimated)
      .Field("isRotating", &AnimationScript::isRotating)
      .Field("isFloating", &AnimationScript::isFloating)
      .Field("isScaling", &AnimationScript::isScaling)
      .Field("rotationAngle", &AnimationScript::rotationAngle)
      .Field("rotationSpeed", &AnimationScript::rotationSpeed)
      .Field("floatSpeed", &AnimationScript::floatSpeed)
      .Field("goingUp", &AnimationScript::goingUp)
      .Field("floatRate", &AnimationScript::floatRate)
      .Field("floatTimer", &AnimationScript::floatTimer)
      .Field("startScale", &AnimationScript::startScale)
      .Field("endScale", &AnimationScript::endScale)
      .Field("scalingUp", &AnimationScript::scalingUp)
      .Field("scaleSpeed", &AnimationScript::scaleSpeed)
      .Field("scaleRate", &AnimationScript::scaleRate)
      .Field("scaleTimer", &AnimationScript::scaleTimer);
  // The list is a result rather than a setting, as Start fills it. No method is registered because
  // the switching runs from Start.
  registry.Register<DisableShadows>("DisableShadows").Field("mrs", &DisableShadows::mrs);
  registry.Register<RodOverObstacleScript>("RodOverObstacleScript")
      .Field("obstacleWidth", &RodOverObstacleScript::obstacleWidth)
      .Field("obstacleHeight", &RodOverObstacleScript::obstacleHeight)
      .Field("obstacleDepth", &RodOverObstacleScript::obstacleDepth)
      .Field("rodHeight", &RodOverObstacleScript::rodHeight)
      .Field("gap", &RodOverObstacleScript::gap)
      .Field("force", &RodOverObstacleScript::force)
      .Method("Set", &RodOverObstacleScript::Set);
  registry.Register<StandGenerator>("StandGenerator")
      .Field("standTemplate", &StandGenerator::standTemplate)
      .Field("count", &StandGenerator::count)
      .Field("distance", &StandGenerator::distance)
      .Field("distanceToOrigin", &StandGenerator::distanceToOrigin)
      .Method("CreateStands", &StandGenerator::CreateStands);
  // Only the name is registered, as the class adds no members of its own; having no method, it has
  // no entry in AuthoringOperations either.
  registry.Register<LevelGenerator>("LevelGenerator");
  // AlignColors can change a registered field: with greenPercentFrom at 0.6 and greenPercentTo at
  // 0.4 it stores 0.6 in greenPercentTo, leaving an empty window.
  registry.Register<MultiColorCylinder>("MultiColorCylinder")
      .Field("length", &MultiColorCylinder::length)
      .Field("greenPercentFrom", &MultiColorCylinder::greenPercentFrom)
      .Field("greenPercentTo", &MultiColorCylinder::greenPercentTo)
      .Method("AlignColors", &MultiColorCylinder::AlignColors);
  registry.Register<Reposition>("Reposition")
      .Field("count", &Reposition::count)
      .Field("gap", &Reposition::gap)
      .Method("RepositionChildren", &Reposition::RepositionChildren);
  // The method has the same name as the Reposition type registered above, so an operation is
  // identified by type and method together, not by method alone.
  registry.Register<ThreeRowReposition>("ThreeRowReposition")
      .Field("leftCount", &ThreeRowReposition::leftCount)
      .Field("centreCount", &ThreeRowReposition::centreCount)
      .Field("rightCount", &ThreeRowReposition::rightCount)
      .Field("leftDestroy", &ThreeRowReposition::leftDestroy)
      .Field("centreDestroy", &ThreeRowReposition::centreDestroy)
      .Field("rightDestroy", &ThreeRowReposition::rightDestroy)
      .Field("gap", &ThreeRowReposition::gap)
      .Field("left", &ThreeRowReposition::left)
      .Field("centre", &ThreeRowReposition::centre)
      .Field("right", &ThreeRowReposition::right)
      .Field("buildMat", &ThreeRowReposition::buildMat)
      .Field("destroyMat", &ThreeRowReposition::destroyMat)
      .Method("Reposition", &ThreeRowReposition::Reposition);
  // firstSize is recomputed at child 0 when constantSize is set, so a value entered by hand does
  // not last. With length 5 and a window of 0.25 to 0.75 it becomes 2.5; a later cylinder of
  // length 4 then gets half-width 2.5 / 8 = 0.3125, a window of 0.1875 to 0.8125, which is again
  // 2.5 long.
  registry.Register<MultiGroupScript>("MultiGroupScript")
      .Field("gap", &MultiGroupScript::gap)
      .Field("count", &MultiGroupScript::count)
      .Field("length", &MultiGroupScript::length)
      .Field("greenPercentFrom", &MultiGroupScript::greenPercentFrom)
      .Field("greenPercentTo", &MultiGroupScript::greenPercentTo)
      .Field("decreaseLength", &MultiGroupScript::decreaseLength)
      .Field("increaseLength", &MultiGroupScript::increaseLength)
      .Field("step", &MultiGroupScript::step)
      .Field("constantSize", &MultiGroupScript::constantSize)
      .Field("firstSize", &MultiGroupScript::firstSize)
      .Method("SetMultiGroup", &MultiGroupScript::SetMultiGroup)
      .Method("SetCollectableDistance", &MultiGroupScript::SetCollectableDistance);
  // startPercent, multiGap and step are working state as well as settings. When the window passes
  // an end, both window operations move startPercent to that end and flip the signs of the other
  // two, so another run carries on from there instead of repeating the first.
  registry.Register<PositionChildren>("PositionChildren")
      .Field("startPercent", &PositionChildren::startPercent)
      .Field("multiGap", &PositionChildren::multiGap)
      .Field("step", &PositionChildren::step)
      .Field("fromChild", &PositionChildren::fromChild)
      .Field("toChild", &PositionChildren::toChild)
      .Field("gap", &PositionChildren::gap)
      .Field("curveXGap", &PositionChildren::curveXGap)
      .Field("startX", &PositionChildren::startX)
      .Field("mat", &PositionChildren::mat)
      .Method("JustReoposChildren", &PositionChildren::JustReoposChildren)
      .Method("JustCurveChildren", &PositionChildren::JustCurveChildren)
      .Method("DoForAllChildren", &PositionChildren::DoForAllChildren)
      .Method("DestroyAllChildren", &PositionChildren::DestroyAllChildren)
      .Method("SetMultiColor", &PositionChildren::SetMultiColor)
      .Method("SetMultiColorAllChildren", &PositionChildren::SetMultiColorAllChildren);
  // This is the one type checked beforehand, and an earlier registration of it is kept. The types
  // above are registered unconditionally, so calling this function twice on one registry would
  // register them again.
  if (!registry.Has("TriggerData"))
    registry.Register<items::TriggerData>("TriggerData")
        .Field("useCharacterValue", &items::TriggerData::useCharacterValue)
        .Field("force", &items::TriggerData::force);
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference, and the entries point to string literals.
const std::vector<AuthoringOperation>& AuthoringOperations() {
  static const std::vector<AuthoringOperation> operations = {
      {"Reposition", "RepositionChildren", "space the first count children gap apart along +z, hide the rest"},
      {"ThreeRowReposition", "Reposition", "colour the lanes Left, Centre, Right as build or destroy items and space each"},
      {"MultiGroupScript", "SetMultiGroup", "make increaseLength and decreaseLength exclusive"},
      {"MultiGroupScript", "SetCollectableDistance", "lengths, build windows and spacing of a row of two-colour cylinders"},
      {"MultiColorCylinder", "AlignColors", "size and place the three segments from length and the build window"},
      {"PositionChildren", "JustReoposChildren", "place the children gap apart along +z from this object"},
      {"PositionChildren", "JustCurveChildren", "place the children on a diagonal: startX, then gap forward and curveXGap right each"},
      {"PositionChildren", "DoForAllChildren", "make every child a destroy item with material mat"},
      {"PositionChildren", "DestroyAllChildren", "delete every child"},
      {"PositionChildren", "SetMultiColor", "step the build window over children fromChild..toChild, stop at an end"},
      {"PositionChildren", "SetMultiColorAllChildren", "step the build window over every child, bouncing at the ends"},
      {"RodOverObstacleScript", "Set", "size the obstacles, raise the rods, space the groups, one fresh TriggerData per rod"},
      {"StandGenerator", "CreateStands", "does nothing (placeholder)"},
  };
  return operations;
}

}  // namespace authoring
