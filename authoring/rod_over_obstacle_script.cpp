/*
 * Lays out obstacle-and-rod groups in one pass over the children, carrying a running position from
 * group to group. Sizes and rod height are set in local space, while the groups themselves are
 * placed from this object's position.
 */
#include "authoring/rod_over_obstacle_script.h"

#include <vector>

#include "authoring/authoring_error.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "items/trigger_data.h"

namespace authoring {

void RodOverObstacleScript::Set() {
  glm::vec3 p = transform().position();
  const glm::vec3 forward(0.0f, 0.0f, 1.0f);
  std::vector<items::TriggerData*> old;
  for (engine::Transform* group : transform().children()) {
    // Checked before anything in the group is touched, so a rejected group stays as it was.
    if (group->childCount() < 2)
      throw AuthoringError(ObjectPath(group->gameObject()), "",
                           "an obstacle group needs two children, the obstacle and the rod; it has " +
                               std::to_string(group->childCount()));
    engine::Transform& obstacle = *group->GetChild(0);
    engine::Transform& rod = *group->GetChild(1);
    obstacle.SetLocalScale(glm::vec3(obstacleWidth, obstacleHeight, obstacleDepth));
    rod.SetLocalPosition(glm::vec3(0.0f, rodHeight, 0.0f));
    group->SetPosition(p);
    // Advances after placing, so the first group sits at the start: a gap of 3 gives z offsets 0,
    // 3, 6.
    p += forward * gap;

    // Removed at once, so a second run (or the file written right after) sees only the new one.
    old.clear();
    rod.gameObject().GetComponentsInChildren(old, true);
    for (std::size_t i = old.size(); i-- > 0;) world().DestroyImmediate(old[i]);
    auto* data = rod.gameObject().AddComponent<items::TriggerData>();
    data->force = force;
  }
}

}  // namespace authoring
