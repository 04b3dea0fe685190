#include "runner/runner_types.h"

#include "engine/core/type_registry.h"
#include "engine/physics/rigidbody.h"
#include "runner/character_logic.h"
#include "runner/item_properties.h"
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
}

}  // namespace runner
