// The slice tool's OBJ reader from random bytes: a damaged file must end in MeshFileError, and a
// mesh it returns must pass the checks the cutter relies on.

#include <cstdint>

#include "app/slice/mesh_file.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fuzz::WriteInput("input.obj", data, size).string();
  try {
    slicetool::MeshData mesh = slicetool::ReadMeshFile(file);
    slicetool::Validate(file, mesh);
  } catch (const slicetool::MeshFileError&) {
  }
  return 0;
}
