/*
 * Reads a whole regular file into memory, with a size limit that depends on the kind of content.
 * The path is checked before opening and the opened file is checked again, both times by the same
 * rules, and then its bytes are read until the end of the file. Both public readers share one
 * template and differ only in the container they return. Problems are worded to follow the path in
 * a FileReadError message.
 */
#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

constexpr std::size_t kMegabyte = 1024 * 1024;

std::string KindName(FileKind kind) {
  switch (kind) {
    case FileKind::kJsonDocument: return "a JSON document";
    case FileKind::kMesh: return "a mesh file";
    case FileKind::kShader: return "a shader file";
    case FileKind::kSound: return "a sound file";
    case FileKind::kTexture: return "an image file";
    case FileKind::kFont: return "a font file";
    case FileKind::kReplay: return "a replay";
  }
  return "a file";
}

std::string TooLarge(std::uintmax_t size, FileKind kind) {
  return "is " + std::to_string(size) + " bytes, more than the " + std::to_string(FileSizeLimit(kind)) + " bytes " +
         KindName(kind) + " may hold";
}

// The problem with a file of this status, or "".
std::string StatusProblem(const struct stat& status, FileKind kind) {
  if (S_ISDIR(status.st_mode)) return "is a folder, not a file";
  if (!S_ISREG(status.st_mode)) return "is not a regular file (a device, a pipe or a socket)";
  // The limit itself is allowed: a shader of 1048576 bytes passes, one of 1048577 is refused.
  if (static_cast<std::uintmax_t>(status.st_size) > FileSizeLimit(kind)) return TooLarge(static_cast<std::uintmax_t>(status.st_size), kind);
  return {};
}

// Owns an open descriptor and closes it on every way out, including the exceptions thrown while
// reading. Copying is deleted because two owners would close the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

template <typename Bytes>
Bytes ReadInto(const std::string& path, FileKind kind) {
  // Looking before opening keeps folders, devices and pipes from being opened at all in the usual
  // case.
  if (const std::string problem = RegularFileProblem(path, kind); !problem.empty()) throw FileReadError(path, problem);
  // Without O_NONBLOCK a pipe put in the file's place after the look above would block here.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) throw FileReadError(path, std::string("cannot open the file: ") + std::strerror(errno));
  struct stat status {};
  // Asks about the opened file, not the name, so a file swapped in between the first look and the
  // open is judged too.
  if (::fstat(file.get(), &status) != 0) throw FileReadError(path, std::string("cannot be read: ") + std::strerror(errno));
  if (const std::string problem = StatusProblem(status, kind); !problem.empty()) throw FileReadError(path, problem);

  const std::size_t limit = FileSizeLimit(kind);
  Bytes bytes;
  bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t filled = 0;
  for (;;) {
    // A full buffer does not prove the end of the file, so it grows and read is asked again until
    // it returns 0. For a 100-byte file the first read normally fills all 100 bytes, the buffer
    // becomes 65636, the next read gives 0, and the final resize cuts it back to 100. An empty
    // file takes the same path from size 0.
    if (filled == bytes.size()) {
      // The size was read at open; a file that grows meanwhile is read on, up to its limit.
      if (bytes.size() > limit) throw FileReadError(path, TooLarge(bytes.size(), kind) + " (it grew while it was read)");
      bytes.resize(bytes.size() + 64 * 1024);
    }
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      // A signal interrupted the read before any byte arrived; nothing is lost by asking again.
      if (errno == EINTR) continue;
      throw FileReadError(path, std::string("cannot be read: ") + std::strerror(errno));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

// The base class is initialised first, so the message is built from both strings before they are
// moved into the members.
FileReadError::FileReadError(std::string path, std::string problem)
    : std::runtime_error(path + ": " + problem), path_(std::move(path)), problem_(std::move(problem)) {}

std::size_t FileSizeLimit(FileKind kind) {
  switch (kind) {
    case FileKind::kJsonDocument: return 64 * kMegabyte;
    case FileKind::kMesh: return 256 * kMegabyte;
    case FileKind::kShader: return kMegabyte;
    case FileKind::kSound: return 64 * kMegabyte;
    case FileKind::kTexture: return 64 * kMegabyte;
    case FileKind::kFont: return 32 * kMegabyte;
    case FileKind::kReplay: return 256 * kMegabyte;
  }
  // Reached only for a value outside the enumeration; a limit of 0 then refuses every file that is
  // not empty.
  return 0;
}

std::string RegularFileProblem(const std::string& path, FileKind kind) {
  struct stat status {};
  // stat follows symbolic links, so a link is judged by what it points to, and a dangling one is
  // reported as a file that cannot be opened.
  if (::stat(path.c_str(), &status) != 0) return std::string("cannot open the file: ") + std::strerror(errno);
  return StatusProblem(status, kind);
}

std::string ReadWholeFile(const std::string& path, FileKind kind) { return ReadInto<std::string>(path, kind); }

std::vector<std::uint8_t> ReadWholeFileBytes(const std::string& path, FileKind kind) {
  return ReadInto<std::vector<std::uint8_t>>(path, kind);
}

}  // namespace engine
