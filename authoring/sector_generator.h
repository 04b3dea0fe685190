#pragma once
// Procedural ring meshes for level props, built in the horizontal plane (y = 0 up to `height`)
// around the world origin and swept from forward (+z) towards +x:
// - CreateSector: a flat pie slice of `radius` (a fan of triangles facing up);
// - CreateHollowCylinder: a curved slab between the radii `radius` and `radius + thickness`, of
//   `height`, with vertices shared between faces (smooth normals across edges);
// - CreateHollowCylinderPlane: the same slab with separate vertices per face type (flat shading).
//
// The sweep has n = ceil(sectorAngle / minStepAngle) segments and n + 1 rings of vertices; an
// angle in (-4, 0] gives one ring and no triangles, an angle of -4 or less no ring at all. Each
// call leaves two new objects in the current World: a marker "Dummy" tagged "Temp" (at the last
// ring, turned with the sweep) and the result "Sector" (at the origin, with a MeshFilter holding
// the mesh and a MeshRenderer whose material colour is `color`; the hollow variants use `mat`).
// Angles in degrees, lengths in world units; texture coordinates are all (0, 0).

#include <memory>

#include "engine/core/color.h"
#include "engine/render/material.h"

namespace engine {
class Transform;
}

namespace authoring {

class SectorGenerator {
 public:
  static int minStepAngle;  // largest angle between two rings, degrees (4)

  static engine::Transform* CreateSector(float sectorAngle, float radius, const engine::Color& color,
                                         std::shared_ptr<engine::Material> mat);
  static engine::Transform* CreateHollowCylinder(float sectorAngle, float radius, float height, float thickness,
                                                 const engine::Color& color, std::shared_ptr<engine::Material> mat);
  static engine::Transform* CreateHollowCylinderPlane(float sectorAngle, float radius, float height, float thickness,
                                                      const engine::Color& color, std::shared_ptr<engine::Material> mat);

  // Segments of the sweep for `sectorAngle`: ceil(sectorAngle / minStepAngle), negative for -4 or less.
  static int SegmentCount(float sectorAngle);
};

}  // namespace authoring
