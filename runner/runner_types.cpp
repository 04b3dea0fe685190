#include "runner/runner_types.h"

#include "engine/core/type_registry.h"
#include "engine/render/shader.h"
#include "runner/character_logic.h"
#include "runner/clipping_plane.h"
#include "runner/new_behaviour_script.h"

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
}

}  // namespace runner
