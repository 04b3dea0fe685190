#pragma once
// Helpers the figure recipes share: placing a part, adding it to the figure, finishing the
// figure so it stands on y = 0.

#include <glm/glm.hpp>

#include "app/figures/figure_shapes.h"
#include "engine/mesh/mesh.h"
#include "engine/render/primitives.h"

namespace figures {

// Placement at `position`, turned by Euler degrees (y, then x, then z) and scaled.
glm::mat4 At(const glm::vec3& position, const glm::vec3& degrees = glm::vec3(0.0f), const glm::vec3& scale = glm::vec3(1.0f));

// A tapered limb from `from` (radius `r0`) to `to` (radius `r1`), with round ends when `joints`.
void AddLimb(engine::Mesh& mesh, const glm::vec3& from, const glm::vec3& to, float r0, float r1, const glm::vec4& color,
             bool joints = true);

// Puts the lowest point at y = 0 and centres the figure on the y axis (x = z = 0).
void StandOnGround(engine::Mesh& mesh);

}  // namespace figures
