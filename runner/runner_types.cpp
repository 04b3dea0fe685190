/*
 * Binds string names to the runner's component classes and to pointers to their members. One
 * function makes a chain of calls for each class, and the result lives in the registry passed in;
 * nothing is kept here. A chain lists the members a scene may set, while values that a component
 * works out for itself in Awake or Start are left out. CharacterLogic and CameraFollow also
 * register methods by name.
 */
#include "runner/runner_types.h"

#include "engine/core/type_registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "runner/camera_follow.h"
#include "runner/character_logic.h"
#include "runner/move_forards.h"
#include "runner/new_behaviour_script.h"
#include "runner/rollable_generator.h"
#include "runner/rollable_objects.h"
#include "runner/roller_hud.h"
#include "runner/roller_auto_player.h"
#include "runner/roller_report.h"

namespace runner {

void RegisterRunnerTypes(engine::TypeRegistry& registry) {
  // Each name is a literal apart from the member it stands for: renaming the C++ member does not
  // rename the scene field, and changing the literal does. AttainSpeed is registered through
  // RoutineMethod, unlike the plain methods before it.
  registry.Register<CharacterLogic>("CharacterLogic")
      .Field("playerSpeed", &CharacterLogic::playerSpeed)
      .Field("swipeSpeed", &CharacterLogic::swipeSpeed)
      .Field("rotationFactor", &CharacterLogic::rotationFactor)
      .Field("faceUs", &CharacterLogic::faceUs)
      .Field("path", &CharacterLogic::path)
      .Field("plateParent", &CharacterLogic::plateParent)
      .Field("force", &CharacterLogic::force)
      .Method("StartPlayer", &CharacterLogic::StartPlayer)
      .Method("StopPlayer", &CharacterLogic::StopPlayer)
      .Method("SlowDown", &CharacterLogic::SlowDown)
      .Method("RotateCharacter", &CharacterLogic::RotateCharacter)
      .Method("SetInitialRotation", &CharacterLogic::SetInitialRotation)
      .RoutineMethod("AttainSpeed", &CharacterLogic::AttainSpeed);

  // The follow camera.
  registry.Register<CameraFollow>("CameraFollow")
      .Field("target", &CameraFollow::target)
      .Field("freezeX", &CameraFollow::freezeX)
      .Field("freezeY", &CameraFollow::freezeY)
      .Field("zoomOutFov", &CameraFollow::zoomOutFov)
      .Field("camTransitTime", &CameraFollow::camTransitTime)
      .Field("framingMargin", &CameraFollow::framingMargin)
      .Field("followTarget", &CameraFollow::followTarget)
      .Method("OnLevelLoaded", &CameraFollow::OnLevelLoaded)
      .Method("StopFollow", &CameraFollow::StopFollow);

  // The portion-shader setup.
  registry.Register<NewBehaviourScript>("NewBehaviourScript")
      .Field("target", &NewBehaviourScript::target)
      .Field("originPlane", &NewBehaviourScript::originPlane)
      .Field("halfDist", &NewBehaviourScript::halfDist)
      .Field("s", &NewBehaviourScript::s);

  // The roller variant.
  registry.Register<MoveForards>("MoveForards")
      .Field("playerSpeed", &MoveForards::playerSpeed)
      .Field("swipeSpeed", &MoveForards::swipeSpeed)
      .Field("path", &MoveForards::path)
      .Field("blade", &MoveForards::blade)
      .Field("rollableMat", &MoveForards::rollableMat)
      .Field("pieceImpulse", &MoveForards::pieceImpulse);
  // startPoint and roatation are public too, but Start overwrites both before it spawns anything,
  // so a scene value would have no effect.
  registry.Register<RollableGenerator>("RollableGenerator")
      .Field("rollableTemplate", &RollableGenerator::rollableTemplate)
      .Field("gap", &RollableGenerator::gap)
      .Field("count", &RollableGenerator::count);
  // runner may stay empty because Awake then searches for one. The texts and the hint have no such
  // search; LateUpdate skips those that are not set.
  registry.Register<RollerHud>("RollerHud")
      .Field("runner", &RollerHud::runner)
      .Field("cutsText", &RollerHud::cutsText)
      .Field("distanceText", &RollerHud::distanceText)
      .Field("hint", &RollerHud::hint);
  // The faces, the runner and the audio manager are filled in by Awake and Start, which leaves the
  // two push settings for the scene.
  registry.Register<RollableObjects>("RollableObjects")
      .Field("push", &RollableObjects::push)
      .Field("force", &RollableObjects::force);
  // An empty runner is searched for in Awake, which throws when the scene has none.
  registry.Register<RollerReport>("RollerReport").Field("runner", &RollerReport::runner);
  // weavePeriod is a divisor in Update and must not be 0, and maxMouseX must not be negative,
  // since it and its negation are the bounds of a clamp. A weaveWidth of 0.8 with an xLimit of 2
  // sweeps x from -1.6 to 1.6.
  registry.Register<RollerAutoPlayer>("RollerAutoPlayer")
      .Field("runner", &RollerAutoPlayer::runner)
      .Field("weaveWidth", &RollerAutoPlayer::weaveWidth)
      .Field("weavePeriod", &RollerAutoPlayer::weavePeriod)
      .Field("maxMouseX", &RollerAutoPlayer::maxMouseX);
}

}  // namespace runner
