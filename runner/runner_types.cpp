#include "runner/runner_types.h"

#include "engine/core/type_registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "runner/character_logic.h"
#include "runner/clipping_plane.h"
#include "runner/item_properties.h"
#include "runner/move_forards.h"
#include "runner/new_behaviour_script.h"
#include "runner/rollable_generator.h"
#include "runner/rollable_objects.h"
#include "runner/roller_hud.h"
#include "runner/roller_auto_player.h"
#include "runner/roller_report.h"
#include "runner/trigger_data.h"

namespace runner {

void RegisterRunnerTypes(engine::TypeRegistry& registry) {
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
  registry.Register<ItemProperties>("ItemProperties")
      .Field("itemType", &ItemProperties::itemType)
      .Field("fakeCut", &ItemProperties::fakeCut)
      .Field("rbLeft", &ItemProperties::rbLeft)
      .Field("rbRight", &ItemProperties::rbRight)
      .Field("forceToBeApplied", &ItemProperties::forceToBeApplied);
  registry.Register<TriggerData>("TriggerData")
      .Field("useCharacterValue", &TriggerData::useCharacterValue)
      .Field("force", &TriggerData::force);

  // The model's clip plane and the portion-shader setup.
  registry.Register<ClippingPlane>("ClippingPlane")
      .Field("clippingShader", &ClippingPlane::clippingShader)
      .Field("target", &ClippingPlane::target)
      .Field("planeActive", &ClippingPlane::planeActive)
      .Field("secondLegStarted", &ClippingPlane::secondLegStarted)
      .Field("updateConstantly", &ClippingPlane::updateConstantly)
      .Method("ActivatePlane", &ClippingPlane::ActivatePlane)
      .Method("DeActivatePlane", &ClippingPlane::DeActivatePlane)
      .Method("SetSecondLegStarted", &ClippingPlane::SetSecondLegStarted);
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
  registry.Register<RollableGenerator>("RollableGenerator")
      .Field("rollableTemplate", &RollableGenerator::rollableTemplate)
      .Field("gap", &RollableGenerator::gap)
      .Field("count", &RollableGenerator::count);
  registry.Register<RollerHud>("RollerHud")
      .Field("runner", &RollerHud::runner)
      .Field("cutsText", &RollerHud::cutsText)
      .Field("distanceText", &RollerHud::distanceText)
      .Field("hint", &RollerHud::hint);
  registry.Register<RollableObjects>("RollableObjects")
      .Field("push", &RollableObjects::push)
      .Field("force", &RollableObjects::force);
  registry.Register<RollerReport>("RollerReport").Field("runner", &RollerReport::runner);
  registry.Register<RollerAutoPlayer>("RollerAutoPlayer")
      .Field("runner", &RollerAutoPlayer::runner)
      .Field("weaveWidth", &RollerAutoPlayer::weaveWidth)
      .Field("weavePeriod", &RollerAutoPlayer::weavePeriod)
      .Field("maxMouseX", &RollerAutoPlayer::maxMouseX);
}

}  // namespace runner
