#include "flow/developer_only.h"

#include "engine/core/game_object.h"
#include "game/game_options.h"

namespace flow {

void DeveloperOnly::Awake() {
  if (!game::Options().dev) gameObject().SetActive(false);
}

}  // namespace flow
