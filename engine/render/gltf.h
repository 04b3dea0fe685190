#pragma once
// Meshes from and to glTF 2.0 files (.gltf with embedded or side-by-side buffers, or .glb).
//
// Loading reads positions, normals, channel-0 texture coordinates, vertex colours and indices.
// Normals come out unit length: zero or non-finite ones, and those of primitives without any, are
// computed from the triangles (RepairNormals, mesh_normals.h).
// Every primitive of every mesh that the default scene's nodes reach becomes one sub-mesh, placed
// by its node's transform (a file without scenes takes each mesh once, unplaced). glTF is
// right-handed and our world is left-handed: x is mirrored and the winding reversed on the way in
// and out, so a model that faces +z in the modelling tool faces +z in the game.
// A malformed or inconsistent file (bad JSON, missing buffers, indices out of range, accessors
// of the wrong type or size, non-triangle primitives) throws GltfError with one message naming
// the file and what is wrong.

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/render/mesh.h"

namespace engine {

class GltfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct GltfLoadOptions {
  bool firstPrimitiveOnly = false;  // only the first primitive of the first mesh
};

// `filePath` is a file system path (not relative to content/).
std::shared_ptr<Mesh> LoadGltfMesh(const std::string& filePath, const GltfLoadOptions& options = {});
// Writes one mesh (one primitive per sub-mesh) as .gltf with an embedded buffer, or as .glb when
// the path ends in ".glb". Throws GltfError naming the file when it cannot be written.
void SaveGltfMesh(const Mesh& mesh, const std::string& filePath);

}  // namespace engine
