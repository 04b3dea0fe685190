#pragma once
// Lays out the roller variant's row before the first frame: `count` copies of `rollableTemplate`
// under this object, the first at world (0, 0, 0.3), each next one `gap` further along +z, all
// turned 90 degrees about z (a cylinder's axis then lies across the track). Positions are world
// positions, whatever the generator's own placement.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace runner {

class RollableGenerator : public engine::Component {
 public:
  engine::ObjectRef rollableTemplate;
  float gap = 0.0f;
  int count = 500;
  glm::vec3 startPoint{0.0f};
  glm::quat roatation{1.0f, 0.0f, 0.0f, 0.0f};

  void Start() override;
};

}  // namespace runner
