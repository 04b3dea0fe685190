#pragma once
// Mesh files by their extension (case-insensitive): Wavefront .obj, glTF 2.0 .gltf and .glb.
//
// Reading: OBJ gives every face of the file as one sub-mesh; glTF follows GltfLoadOptions. A mesh
// read here has one position, normal and texture coordinate per vertex, finite values and a
// non-empty triangle list whose indices are all in range, or reading fails with MeshFileError.
// Normals are unit length: zero and non-finite ones in the file are replaced by computed vertex
// normals (RepairNormals, mesh_normals.h).
// Writing replaces the file only once it is complete (see engine/core/atomic_file.h).

#include <memory>
#include <string>

#include "engine/mesh/gltf.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/mesh_file_error.h"

namespace engine {

enum class MeshFormat { kObj, kGltf, kGlb, kUnknown };
MeshFormat MeshFormatOf(const std::string& path);

// `gltf` applies to glTF files only (OBJ has no handedness of its own and is read as written).
std::shared_ptr<Mesh> ReadMeshFile(const std::string& path, const GltfLoadOptions& gltf = {});
void WriteMeshFile(const Mesh& mesh, const std::string& path, const GltfSaveOptions& gltf = {});

// The whole of a mesh file, read as every file is (engine/core/file_read.h: regular files only,
// never waited on, within the size limit of meshes); MeshFileError naming the file otherwise.
std::string ReadMeshFileText(const std::string& path);

}  // namespace engine
