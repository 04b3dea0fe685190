/*
 * Fills the registry it is given by passing it to each subsystem's own registration function in
 * turn, so a new component type belongs in its subsystem's function, while a new subsystem needs
 * its own include and call here.
 */
#include "game/game_types.h"

#include "authoring/authoring_types.h"
#include "ballsort/ballsort_types.h"
#include "building/building_types.h"
#include "building/multiplier_types.h"
#include "flow/flow_types.h"
#include "items/items_types.h"
#include "play/play_types.h"
#include "presentation/presentation_types.h"
#include "runner/runner_types.h"
#include "slicing/mouse_slice.h"
#include "tuning/tuning_types.h"

namespace game {

void RegisterGameTypes(engine::TypeRegistry& registry) {
  items::RegisterItemTypes(registry);
  presentation::RegisterPresentationTypes(registry);
  tuning::RegisterTuningTypes(registry);
  slicing::RegisterSlicingTypes(registry);
  flow::RegisterFlowTypes(registry);
  runner::RegisterRunnerTypes(registry);
  building::RegisterBuildingTypes(registry);
  building::RegisterMultiplierTypes(registry);
  ballsort::RegisterBallSortTypes(registry);
  authoring::RegisterAuthoringTypes(registry);
  play::RegisterPlayTypes(registry);
}

}  // namespace game
