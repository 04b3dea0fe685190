/*
 * Gives the fuzzing process a folder of its own and turns inputs held in memory into files there,
 * making the folder on the first call that needs it, so WriteInput needs no setup.
 */
#include "fuzz/fuzz_files.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::filesystem::path made = base / ("slicerun-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(made);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return made;
  }();
  return folder;
}

std::filesystem::path WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = Folder() / name;
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) std::abort();  // the harness itself is broken: stop rather than test nothing
  // An empty input still yields a file, since opening with "wb" has already created or emptied it.
  if (size) std::fwrite(data, 1, size, out);
  std::fclose(out);
  return file;
}

}  // namespace fuzz
