#pragma once
// The readers under fuzzing take file paths: each input is written to a file in a private
// folder of this fuzzing process (under /dev/shm when there is one, so it stays in memory).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

// The process's folder, made on first use and removed at exit; callers overwrite their files.
const std::filesystem::path& Folder();

// Writes `size` bytes to Folder()/name and returns the path.
std::filesystem::path WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
