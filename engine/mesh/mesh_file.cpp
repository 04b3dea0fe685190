/*
 * Chooses the reader or writer for a mesh from the path's extension alone, without looking at the
 * content. ReadMeshFile and WriteMeshFile both switch on MeshFormatOf and hand over to the OBJ or
 * glTF functions, and an unknown extension ends in MeshFileError. ReadMeshFileText turns a failed
 * read into that same error type, so callers need to catch only one.
 */
#include "engine/mesh/mesh_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/file_read.h"

#include "engine/mesh/obj_file.h"

namespace engine {

MeshFormat MeshFormatOf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold for non-ASCII bytes.
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  if (extension == ".obj") return MeshFormat::kObj;
  if (extension == ".gltf") return MeshFormat::kGltf;
  if (extension == ".glb") return MeshFormat::kGlb;
  return MeshFormat::kUnknown;
}

std::string ReadMeshFileText(const std::string& path) {
  try {
    return ReadWholeFile(path, FileKind::kMesh);
  } catch (const FileReadError& error) {
    throw MeshFileError(path + ": cannot be read: " + error.problem());
  }
}

std::shared_ptr<Mesh> ReadMeshFile(const std::string& path, const GltfLoadOptions& gltf) {
  switch (MeshFormatOf(path)) {
    case MeshFormat::kObj: return LoadObjMesh(path);
    case MeshFormat::kGltf:
    case MeshFormat::kGlb: return LoadGltfMesh(path, gltf);
    case MeshFormat::kUnknown: break;
  }
  throw MeshFileError(path + ": unknown mesh format (expected .obj, .gltf or .glb)");
}

void WriteMeshFile(const Mesh& mesh, const std::string& path, const GltfSaveOptions& gltf) {
  switch (MeshFormatOf(path)) {
    case MeshFormat::kObj: SaveObjMesh(mesh, path); return;
    case MeshFormat::kGltf:
    case MeshFormat::kGlb: SaveGltfMesh(mesh, path, gltf); return;
    case MeshFormat::kUnknown: break;
  }
  throw MeshFileError(path + ": unknown mesh format (expected .obj, .gltf or .glb)");
}

}  // namespace engine
