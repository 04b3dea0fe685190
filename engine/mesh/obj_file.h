#pragma once
// Wavefront OBJ meshes. Reading takes every face of every group as one triangle list, one vertex
// per distinct (position, texture coordinate, normal) corner, polygons fan-triangulated; corners
// without a normal get area-weighted smooth normals, corners without texture coordinates (0, 0);
// zero or non-finite normals in the file are replaced the same way (RepairNormals).
// Writing puts out positions, texture coordinates and normals with one index triple per corner.
// Errors are MeshFileError naming the file (and the line, where one is at fault).

#include <memory>
#include <string>

#include "engine/mesh/mesh.h"
#include "engine/mesh/mesh_file_error.h"

namespace engine {

std::shared_ptr<Mesh> LoadObjMesh(const std::string& path);
void SaveObjMesh(const Mesh& mesh, const std::string& path);

}  // namespace engine
