// The slice tool's glTF reader from random bytes, as .gltf text and as .glb. A damaged file must
// end in MeshFileError; a mesh it returns must pass the checks the cutter relies on.

#include <cstdint>

#include "app/slice/mesh_file.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* name : {"input.gltf", "input.glb"}) {
    const std::string file = fuzz::WriteInput(name, data, size).string();
    try {
      slicetool::MeshData mesh = slicetool::ReadMeshFile(file);
      slicetool::Validate(file, mesh);
    } catch (const slicetool::MeshFileError&) {
    }
  }
  return 0;
}
