#include "authoring/row_spacing.h"

#include <glm/glm.hpp>

#include "engine/core/game_object.h"

namespace authoring {

void SpaceChildren(engine::Transform& row, int count, float gap) {
  const glm::vec3 forward(0.0f, 0.0f, 1.0f);
  for (std::size_t i = 0; i < row.childCount(); ++i) {
    engine::Transform& child = *row.GetChild(i);
    if (static_cast<long long>(i) >= count) {
      child.gameObject().SetActive(false);
      continue;
    }
    if (!child.gameObject().activeSelf()) child.gameObject().SetActive(true);
    // Cumulative: each child lands exactly one gap beyond its predecessor as placed just now.
    if (i > 0) child.SetPosition(row.GetChild(i - 1)->position() + forward * gap);
  }
}

}  // namespace authoring
