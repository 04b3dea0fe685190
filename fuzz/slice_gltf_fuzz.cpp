// The glTF reader as the slice tool uses it (first primitive, the file's own coordinates) from
// random bytes, as .gltf text and as .glb. A damaged file must end in MeshFileError; a mesh it
// returns must keep what the cutter relies on.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/mesh/mesh_file.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* name : {"input.gltf", "input.glb"}) {
    const std::string file = fuzz::WriteInput(name, data, size).string();
    try {
      const auto mesh = engine::ReadMeshFile(file, {.firstPrimitiveOnly = true, .toGameSpace = false});
      const std::size_t vertices = mesh->vertexCount();
      if (mesh->normals().size() != vertices) std::abort();
      for (const glm::vec3& p : mesh->vertices())
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
      for (int index : mesh->GetTriangles(0))
        if (index < 0 || static_cast<std::size_t>(index) >= vertices) std::abort();
    } catch (const engine::MeshFileError&) {
    }
  }
  return 0;
}
