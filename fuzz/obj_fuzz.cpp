// The OBJ reader from random bytes: a damaged file must end in MeshFileError, and a mesh it
// returns must keep what the cutter relies on (one finite position, unit normal and texture
// coordinate per vertex, indices in range).

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/mesh/mesh_file.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fuzz::WriteInput("input.obj", data, size).string();
  try {
    const auto mesh = engine::ReadMeshFile(file);
    const std::size_t vertices = mesh->vertexCount();
    if (mesh->normals().size() != vertices || mesh->uv().size() != vertices) std::abort();
    for (const glm::vec3& p : mesh->vertices())
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
    for (const glm::vec3& n : mesh->normals())
      if (!(std::abs(glm::length(n) - 1.0f) < 1e-3f)) std::abort();
    for (int index : mesh->GetTriangles(0))
      if (index < 0 || static_cast<std::size_t>(index) >= vertices) std::abort();
  } catch (const engine::MeshFileError&) {
  }
  return 0;
}
