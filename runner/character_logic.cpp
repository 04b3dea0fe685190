#include "runner/character_logic.h"

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace runner {

// The per-frame movement, the contact rules and the cut are filled in with the runner; what other
// parts call (level start, start/stop, slow-down, spin) is in place so they can be built against it.

void CharacterLogic::Awake() { faceUs = true; }
void CharacterLogic::OnEnable() {}
void CharacterLogic::OnDisable() {}
void CharacterLogic::Start() {}
void CharacterLogic::Update() {}

void CharacterLogic::StartPlayer() { StartRoutine("StopPlayerNextFrame", StopPlayerNextFrame()); }

engine::Routine CharacterLogic::StopPlayerNextFrame() {
  co_await engine::NextFrame();
  moving = false;
}

void CharacterLogic::StopPlayer() { moving = false; }

void CharacterLogic::SlowDown() {
  currentPlayerSpeed = playerSpeed * 0.7f;
  StartRoutine("AttainSpeed", AttainSpeed());
}

engine::Routine CharacterLogic::AttainSpeed() {
  while (playerSpeed - currentPlayerSpeed > 0.05f) {
    currentPlayerSpeed += (playerSpeed - currentPlayerSpeed) * 0.05f;
    co_await engine::NextFrame();
  }
  currentPlayerSpeed = playerSpeed;
}

void CharacterLogic::RotateCharacter() { rotate = true; }
void CharacterLogic::SetInitialRotation() { transform().SetLocalEulerAngles(initialRotation); }
void CharacterLogic::OnLevelStart() {}
void CharacterLogic::OnLevelOver(bool) {}
void CharacterLogic::OnEditValueChanged() {}
void CharacterLogic::SetTweakInitialValues() {}

void CharacterLogic::Cut(engine::Collider&) {}
void CharacterLogic::SliceTrigger(engine::Collider&) {}
void CharacterLogic::PushPieces(const std::vector<std::vector<engine::Transform*>>&) {}
void CharacterLogic::Push(engine::Transform&, int) {}
engine::Collider* CharacterLogic::ReAssignCollider(engine::GameObject&, int) { return nullptr; }
void CharacterLogic::ShowPlate(bool show) {
  if (plateParent) plateParent->SetActive(show);
}

}  // namespace runner
