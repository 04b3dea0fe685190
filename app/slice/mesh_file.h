#pragma once
// Reading and writing the slice tool's mesh files: Wavefront OBJ (every face of the file forms one
// mesh) and glTF 2.0 (.gltf or .glb: the first primitive of the first mesh). A mesh read here has
// one position, normal and texture coordinate per vertex and a triangle list whose indices are all
// in range, or reading fails with MeshFileError and a one-line message naming the file. Normals are
// unit length: zero and non-finite ones in the file are replaced by computed vertex normals.

#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace slicetool {

struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<int> triangles;
};

class MeshFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class MeshFormat { kObj, kGltf, kGlb, kUnknown };
// By extension, case-insensitive: .obj, .gltf, .glb.
MeshFormat FormatOf(const std::string& path);

MeshData ReadMeshFile(const std::string& path);
void WriteMeshFile(const std::string& path, const MeshData& mesh);

// Format back ends.
MeshData ReadObj(const std::string& path);
MeshData ReadGltf(const std::string& path, bool binary);
void WriteObj(const std::string& path, const MeshData& mesh);
void WriteGltf(const std::string& path, const MeshData& mesh, bool binary);

// Area-weighted smooth normals from the triangles (vertices in no triangle get (0, 1, 0)).
std::vector<glm::vec3> ComputeNormals(const MeshData& mesh);
// Refuses meshes the cutter must not see: no triangles, indices out of range, non-finite values,
// attribute lists of another length than the positions.
void Validate(const std::string& path, const MeshData& mesh);

}  // namespace slicetool
