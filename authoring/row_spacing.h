#pragma once
// The spacing rule the row layouts share: the first `count` children of `row` are shown and each
// is placed `gap` world units further along +z (forward) than the child before it (the first
// keeps its place); the rest are hidden. A count beyond the children shows them all; 0 or less
// hides them all.

namespace engine {
class Transform;
}

namespace authoring {

void SpaceChildren(engine::Transform& row, int count, float gap);

}  // namespace authoring
