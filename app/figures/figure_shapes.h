#pragma once
// Shapes the figures are made of, beyond the engine's boxes, cylinders and spheres: solids of
// revolution (cones, tapered cylinders, domes, vases), flat shapes given a thickness (fins, flags,
// stars, ears) and placements that put a shape between two points or facing a direction.
//
// Like the engine's primitives, every shape has normals, channel-0 UVs and one vertex colour,
// and its triangles wind clockwise seen from outside. Units are the figure's local units (the
// figures are about 2.2 tall); angles are degrees.

#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/mesh/mesh.h"

namespace figures {

// A solid of revolution about the y axis. `profile` holds (radius, y) points from the bottom to
// the top; radii must not be negative and there must be at least two points. An end with a
// radius above zero is closed by a flat cap; an end of radius zero is a point (a cone's tip).
// Where the outline turns by less than `smoothDegrees` at a point the surface is shaded smooth
// across it, a sharper turn keeps a crease (a cylinder's rim, a cone's base).
std::shared_ptr<engine::Mesh> CreateLatheMesh(std::span<const glm::vec2> profile, int segments, const glm::vec4& color,
                                              float smoothDegrees = 35.0f);

// A cone or tapered cylinder along y, centred on the origin like the engine's cylinder:
// radius `bottom` at y = -height / 2 and `top` at y = +height / 2 (0 for a pointed end).
std::shared_ptr<engine::Mesh> CreateFrustumMesh(float bottom, float top, float height, int segments, const glm::vec4& color);

// A flat shape in the xy plane given a thickness along z (centred on z = 0). `outline` lists
// the corners in order (either direction) and must be star-shaped around its centroid (every
// convex polygon is; so is a five-pointed star): the faces are fans from there.
std::shared_ptr<engine::Mesh> CreatePrismMesh(std::span<const glm::vec2> outline, float thickness, const glm::vec4& color);

// The corners of a star with `points` tips, tips at `outer` and notches at `inner` from the
// centre, the first tip straight up (+y).
std::vector<glm::vec2> StarOutline(int points, float outer, float inner);

// Placement of a shape of length 1 along y (from y = -0.5 to +0.5, like a frustum made with
// height 1) stretched so that it runs from `from` to `to`; its thickness is not scaled.
// `from` and `to` must differ.
glm::mat4 Between(const glm::vec3& from, const glm::vec3& to);

// Placement at `position` with the shape's +z turned to `normal` (a patch lying on a surface),
// scaled by `scale` in the shape's own axes.
glm::mat4 Facing(const glm::vec3& position, const glm::vec3& normal, const glm::vec3& scale);

}  // namespace figures
