// The runner's contact rules: what touching each tagged track object does.

#include "engine/physics/physics.h"
#include "runner/character_logic.h"

namespace runner {

void CharacterLogic::OnTriggerEnter(engine::Collider&) {}
void CharacterLogic::OnTriggerExit(engine::Collider&) {}
void CharacterLogic::OnControllerColliderHit(const engine::ControllerColliderHit&) {}

}  // namespace runner
