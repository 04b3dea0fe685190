#include "game/game_types.h"

#include "flow/flow_types.h"
#include "presentation/presentation_types.h"
#include "tuning/tuning_types.h"

namespace game {

void RegisterGameTypes(engine::TypeRegistry& registry) {
  presentation::RegisterPresentationTypes(registry);
  tuning::RegisterTuningTypes(registry);
  flow::RegisterFlowTypes(registry);
}

}  // namespace game
