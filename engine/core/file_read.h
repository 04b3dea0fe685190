#pragma once
// Reading a whole file, the one way every loader reads (scenes, prefabs, levels, meshes and their
// buffers, materials, shaders, sounds, textures, fonts, replays).
//
// Only regular files are read: the path is looked at (links followed) before it is opened, and a
// folder, a device (a link to /dev/zero would never end) or a pipe (which would wait for a writer
// for ever) is refused without being opened. The file is opened without blocking and looked at
// again through the open descriptor, so a pipe swapped in between cannot hang the reader either.
// Each kind of file has a size limit; a larger file, or one that grows past it while it is read,
// is refused. Every refusal is one FileReadError naming the file and what is wrong.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class FileReadError : public std::runtime_error {
 public:
  FileReadError(std::string path, std::string problem);
  const std::string& path() const { return path_; }
  // What is wrong, without the path ("is not a regular file (a device, a pipe or a socket)").
  const std::string& problem() const { return problem_; }

 private:
  std::string path_;
  std::string problem_;
};

// What is read, for its size limit and for messages. The limits are far above any file the game
// ships (its largest are under 1 MB) and far below what would exhaust memory.
enum class FileKind {
  kJsonDocument,  // scenes, prefabs, levels, build lists, materials, level tables: 64 MB
  kMesh,          // OBJ files, glTF files and their buffers: 256 MB
  kShader,        // 1 MB
  kSound,         // 64 MB
  kTexture,       // 64 MB
  kFont,          // 32 MB
  kReplay,        // 256 MB (a level's input is tens of kilobytes)
};
std::size_t FileSizeLimit(FileKind kind);

// The whole file at `path` (a file system path).
std::string ReadWholeFile(const std::string& path, FileKind kind);
std::vector<std::uint8_t> ReadWholeFileBytes(const std::string& path, FileKind kind);

// Why `path` cannot be read as a file of `kind`, without opening it; "" when it is a regular file
// within the limit. For callers that must answer "is it there?" before they read (tinygltf).
std::string RegularFileProblem(const std::string& path, FileKind kind);

}  // namespace engine
