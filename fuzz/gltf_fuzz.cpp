// The engine's glTF mesh loader from random bytes, each input read as .gltf text and as .glb,
// whole and first primitive only. A damaged file must end in GltfError; a mesh that loads must
// keep the mesh invariants (attribute lists empty or as long as the positions, indices below the
// vertex count).

#include <cstdint>
#include <cstdlib>

#include "engine/mesh/gltf.h"
#include "fuzz/fuzz_files.h"

namespace {

void CheckMesh(const engine::Mesh& mesh) {
  const std::size_t vertices = mesh.vertexCount();
  for (std::size_t length : {mesh.normals().size(), mesh.uv().size(), mesh.colors().size()})
    if (length != 0 && length != vertices) std::abort();
  for (int subMesh = 0; subMesh < mesh.subMeshCount(); ++subMesh)
    for (int index : mesh.GetTriangles(subMesh))
      if (index < 0 || static_cast<std::size_t>(index) >= vertices) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* name : {"input.gltf", "input.glb"}) {
    const std::string file = fuzz::WriteInput(name, data, size).string();
    for (bool firstOnly : {false, true}) {
      try {
        CheckMesh(*engine::LoadGltfMesh(file, engine::GltfLoadOptions{firstOnly}));
      } catch (const engine::GltfError&) {
      }
    }
  }
  return 0;
}
