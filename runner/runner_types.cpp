#include "runner/runner_types.h"

#include "engine/core/type_registry.h"
#include "runner/character_logic.h"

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
}

}  // namespace runner
