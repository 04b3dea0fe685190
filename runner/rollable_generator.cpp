/*
 * Sets the start pose in code, then spawns the row by stepping startPoint along z.
 */
#include "runner/rollable_generator.h"

#include <stdexcept>

#include "engine/core/world.h"

namespace runner {

void RollableGenerator::Start() {
  startPoint = glm::vec3(0.0f, 0.0f, 0.3f);
  roatation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  // Tested before the template, so a generator with nothing to spawn needs no template.
  if (count <= 0) return;
  if (!rollableTemplate)
    throw std::runtime_error("RollableGenerator on '" + gameObject().name() + "': no rollableTemplate set in the scene");
  for (int i = 0; i < count; ++i) {
    world().Instantiate(*rollableTemplate, startPoint, roatation, &transform());
    // With gap 2 the copies stand at z 0.3, 2.3 and 4.3; startPoint ends one gap past the last.
    startPoint.z += gap;
  }
}

}  // namespace runner
