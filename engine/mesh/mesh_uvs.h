#pragma once
// Texture coordinates for a mesh that brings none. The cutter interpolates one texture coordinate
// per vertex along every cut edge, so a mesh without them could not be cut at all; content meshes
// get planar ones when they are loaded.
//
// The planar projection looks along the axis in which the mesh's bounding box is thinnest: u runs
// along the longest of the other two axes and v along the remaining one, both from 0 at the box's
// low side to 1 at its high side (an axis of zero extent maps to 0). A mesh with as many texture
// coordinates as vertices is left as it is.

#include "engine/mesh/mesh.h"

namespace engine {

void AddPlanarUVsWhenMissing(Mesh& mesh);

}  // namespace engine
