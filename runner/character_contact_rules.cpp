// The runner's contact rules: what touching each tagged track object does.
//
// For now every collectable the runner runs into is cut; the full rule table (building and
// unbuilding the model, gems, gates, the finale) replaces these handlers.

#include <string_view>

#include "engine/physics/physics.h"
#include "flow/game_manager.h"
#include "presentation/audio_manager.h"
#include "runner/character_logic.h"
#include "runner/item_properties.h"
#include "runner/trigger_data.h"

namespace runner {
namespace {
constexpr std::string_view kCutTags[] = {"CollectableBuild", "CollectableDestroy", "Rainbow", "BuildMulti", "DestroyMulti"};
}  // namespace

void CharacterLogic::OnTriggerEnter(engine::Collider& other) {
  if (!am) am = presentation::AudioManager::Instance;
  if (gameManager->gameOver || !moving) return;
  engine::GameObject& touched = other.gameObject();
  td = touched.GetComponent<TriggerData>();
  ip = touched.GetComponent<ItemProperties>();
  for (std::string_view tag : kCutTags) {
    if (touched.CompareTag(tag)) {
      Cut(other);
      return;
    }
  }
}

void CharacterLogic::OnTriggerExit(engine::Collider&) {}
void CharacterLogic::OnControllerColliderHit(const engine::ControllerColliderHit&) {}

}  // namespace runner
