/*
 * Fills its handles by searching the world by type, three in Awake and `am` in Start; results are
 * stored untested, so readers must check for null.
 */
#include "building/pole_script.h"

#include "building/build_manager.h"
#include "engine/core/world.h"
#include "flow/game_manager.h"
#include "presentation/audio_manager.h"
#include "slicing/mouse_slice.h"

namespace building {

void PoleScript::Awake() {
  mouseSlice = world().FindObjectOfType<slicing::MouseSlice>();
  buildManager = world().FindObjectOfType<BuildManager>();
  gameManager = world().FindObjectOfType<flow::GameManager>();
}

void PoleScript::Start() { am = world().FindObjectOfType<presentation::AudioManager>(); }

}  // namespace building
