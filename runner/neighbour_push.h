#pragma once
// Which neighbours of a touched multi-item to push, and which way. The neighbours are the other
// children of the touched item's parent; one left of the item (smaller world x) goes to -x
// (direction -1), one right of it to +x (+1), one at exactly the item's x stays. An item without
// a parent has no neighbours.
//
// AsVisited pushes each neighbour as the children are visited in order (build groups);
// LeftThenRight pushes every left neighbour before every right one (destroy groups). Neither
// allocates, and `push` must not change the parent's list of children.

#include <cstddef>

#include "engine/core/transform.h"

namespace runner {

enum class NeighbourOrder { AsVisited, LeftThenRight };

// Calls push(neighbour, direction) for each neighbour of `touched` to be pushed.
template <typename PushFn>
void PushNeighbours(const engine::Transform& touched, NeighbourOrder order, PushFn&& push) {
  const engine::Transform* parent = touched.parent();
  if (!parent) return;
  const float touchedX = touched.position().x;
  // Pass 0 pushes to the left, pass 1 to the right; in visiting order one pass does both.
  const int passes = order == NeighbourOrder::AsVisited ? 1 : 2;
  for (int pass = 0; pass < passes; ++pass) {
    for (std::size_t i = 0; i < parent->childCount(); ++i) {
      engine::Transform* neighbour = parent->GetChild(i);
      if (neighbour == &touched) continue;
      const float x = neighbour->position().x;
      const int direction = x < touchedX ? -1 : (x > touchedX ? 1 : 0);
      if (direction == 0) continue;
      if (order == NeighbourOrder::LeftThenRight && direction != (pass == 0 ? -1 : 1)) continue;
      push(*neighbour, direction);
    }
  }
}

}  // namespace runner
