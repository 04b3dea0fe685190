/*
 * Chooses a reader or writer from the file extension and holds the mesh steps that do not depend
 * on one format. What a reader returns passes through Validate before the caller sees it, so a
 * mesh from ReadMeshFile has matching arrays, indices in range and finite values. Writing makes no
 * such check. ComputeNormals serves readers whose file has no normals.
 */
#include "app/slice/mesh_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace slicetool {

MeshFormat FormatOf(const std::string& path) {
  // Only the text after the last dot counts: "a.b.OBJ" is OBJ, while "dir.x/mesh" yields "x/mesh"
  // and is unknown.
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos) return MeshFormat::kUnknown;
  std::string ext = path.substr(dot + 1);
  // Taking unsigned char matters: std::tolower is undefined for negative values, which a plain
  // char may hold.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == "obj") return MeshFormat::kObj;
  if (ext == "gltf") return MeshFormat::kGltf;
  if (ext == "glb") return MeshFormat::kGlb;
  return MeshFormat::kUnknown;
}

MeshData ReadMeshFile(const std::string& path) {
  MeshData mesh;
  switch (FormatOf(path)) {
    case MeshFormat::kObj: mesh = ReadObj(path); break;
    case MeshFormat::kGltf: mesh = ReadGltf(path, false); break;
    case MeshFormat::kGlb: mesh = ReadGltf(path, true); break;
    default: throw MeshFileError(path + ": unknown mesh format (expected .obj, .gltf or .glb)");
  }
  Validate(path, mesh);
  return mesh;
}

void WriteMeshFile(const std::string& path, const MeshData& mesh) {
  switch (FormatOf(path)) {
    case MeshFormat::kObj: WriteObj(path, mesh); break;
    case MeshFormat::kGltf: WriteGltf(path, mesh, false); break;
    case MeshFormat::kGlb: WriteGltf(path, mesh, true); break;
    default: throw MeshFileError(path + ": unknown mesh format (expected .obj, .gltf or .glb)");
  }
}

// Sums the face normals around each vertex. The indices must already be in range.
std::vector<glm::vec3> ComputeNormals(const MeshData& mesh) {
  std::vector<glm::vec3> normals(mesh.positions.size(), glm::vec3(0.0f));
  for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    const int a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
    // Left unnormalised on purpose of weighting: its length is twice the triangle's area, so large
    // faces count for more. Right-angled legs of 3 and 4 give length 12, legs of 1 and 1 give 1.
    const glm::vec3 face = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    normals[a] += face;
    normals[b] += face;
    normals[c] += face;
  }
  for (auto& n : normals) {
    const float length = glm::length(n);
    // Vertices without triangles, or whose faces cancel out, get straight up instead of a division
    // by zero.
    n = length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  return normals;
}

namespace {
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const glm::vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

void Validate(const std::string& path, const MeshData& mesh) {
  const std::size_t n = mesh.positions.size();
  if (mesh.triangles.empty()) throw MeshFileError(path + ": no mesh (no triangles)");
  if (mesh.triangles.size() % 3 != 0) throw MeshFileError(path + ": the index count is not a multiple of 3");
  // Must precede the last loop, which indexes all three arrays by position number.
  if (mesh.normals.size() != n || mesh.uvs.size() != n)
    throw MeshFileError(path + ": attribute counts do not match (" + std::to_string(n) + " positions, " +
                        std::to_string(mesh.normals.size()) + " normals, " + std::to_string(mesh.uvs.size()) +
                        " texture coordinates)");
  for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
    const int index = mesh.triangles[i];
    // The sign is tested before the cast, which would turn -1 into a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= n)
      throw MeshFileError(path + ": index " + std::to_string(index) + " is out of range (" + std::to_string(n) +
                          " vertices)");
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!Finite(mesh.positions[i])) throw MeshFileError(path + ": position " + std::to_string(i) + " is not finite");
    if (!Finite(mesh.normals[i])) throw MeshFileError(path + ": normal " + std::to_string(i) + " is not finite");
    if (!Finite(mesh.uvs[i]))
      throw MeshFileError(path + ": texture coordinate " + std::to_string(i) + " is not finite");
  }
}

}  // namespace slicetool
