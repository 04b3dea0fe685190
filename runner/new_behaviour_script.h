#pragma once
// Gives the portion shader to the materials of one renderer, once, when it wakes: the shader
// draws the band of the object within `halfDist` (world units) of `originPlane`'s height.
// "origin" = (x, y, z, 0) of `originPlane`'s world position, "halfDist" = `halfDist`.
// Only the first mesh renderer found on `target` or below it is configured; nothing changes later.

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
class Shader;
}

namespace runner {

class NewBehaviourScript : public engine::Component {
 public:
  engine::ObjectRef target;
  engine::ObjectRef originPlane;
  float halfDist = 0.5f;
  engine::AssetRef<engine::Shader> s;

  void Awake() override;
};

}  // namespace runner
