#pragma once
// Meshes from and to glTF 2.0 files (.gltf with embedded or side-by-side buffers, or .glb).
//
// Loading reads positions, normals, channel-0 texture coordinates, vertex colours and indices.
// Normals come out unit length: zero or non-finite ones, and those of primitives without any, are
// computed from the triangles (RepairNormals, mesh_normals.h).
// Every primitive of every mesh that the default scene's nodes reach becomes one sub-mesh, placed
// by its node's transform (a file without scenes takes each mesh once, unplaced). glTF is
// right-handed and our world is left-handed: by default x is mirrored and the winding reversed on
// the way in and out (and v flipped, GL's texture rows running up), so a model that faces +z in
// the modelling tool faces +z in the game. Tools that must keep the file's own coordinates turn
// that off.
// A malformed or inconsistent file (bad JSON, missing buffers, buffer views or accessors that
// overrun their buffer, indices out of range, accessors of the wrong type or size, empty POSITION
// or index accessors (a mesh without vertices or triangles), non-finite
// positions or texture coordinates, non-triangle primitives) throws GltfError with one message naming the file and what is
// wrong. Every file is read as engine/core/file_read.h reads (regular files only, never waited on,
// within a size limit); side files (buffers) only from the glTF file's own folder or below it: a
// URI that climbs out ("../x", or a link that leads out) is refused. A GLB file's header and chunk
// lengths must agree with the file's size, and the JSON may nest at most kJsonNestingLimit levels
// (json_nesting.h); both are checked before the JSON is parsed.

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/mesh/mesh.h"
#include "engine/mesh/mesh_file_error.h"

namespace engine {

class GltfError : public MeshFileError {
 public:
  using MeshFileError::MeshFileError;
};

struct GltfLoadOptions {
  bool firstPrimitiveOnly = false;  // only the first primitive of the first mesh
  bool toGameSpace = true;          // false: the file's own (right-handed) coordinates, v as stored
};

struct GltfSaveOptions {
  bool fromGameSpace = true;        // false: the mesh is in glTF's own coordinates already
};

// `filePath` is a file system path (not relative to content/).
std::shared_ptr<Mesh> LoadGltfMesh(const std::string& filePath, const GltfLoadOptions& options = {});
// Writes one mesh (one primitive per sub-mesh) as .gltf with an embedded buffer, or as .glb when
// the path ends in ".glb", replacing the file only once it is complete. Throws GltfError naming
// the file when it cannot be written.
void SaveGltfMesh(const Mesh& mesh, const std::string& filePath, const GltfSaveOptions& options = {});

}  // namespace engine
