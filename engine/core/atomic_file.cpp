#include "engine/core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& path, const std::string& why) {
  throw FileWriteError("cannot write '" + path + "': " + why);
}

std::string FolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// A new, empty temporary file beside `path`; returns its descriptor and fills `name`.
int CreateTemporary(const std::string& path, std::string& name) {
  std::string hidden(1, '.');
  hidden += fs::path(path).filename().string();
  hidden += ".tmp-XXXXXX";
  const std::string pattern = (fs::path(FolderOf(path)) / hidden).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int descriptor = ::mkstemp(buffer.data());
  if (descriptor < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) Fail(path, "the folder '" + FolderOf(path) + "' does not exist");
    Fail(path, std::strerror(error));
  }
  name.assign(buffer.data());
  return descriptor;
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::string_view contents) {
  if (path.empty()) throw FileWriteError("cannot write a file without a name");
  std::error_code ignored;
  if (fs::is_directory(path, ignored)) Fail(path, "it is a folder");
  std::string temporary;
  const int descriptor = CreateTemporary(path, temporary);
  auto abandon = [&](int error) {
    ::close(descriptor);
    ::unlink(temporary.c_str());
    Fail(path, error == ENOSPC || error == EFBIG || error == EDQUOT ? "the disk is full" : std::strerror(error));
  };
  const char* data = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    const ssize_t written = ::write(descriptor, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      abandon(errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  // Space on some file systems is only claimed at flush time: a full disk can show up here.
  if (::fsync(descriptor) != 0) abandon(errno);
  // mkstemp makes the file private: a replaced file keeps its permissions, a new one gets the usual.
  struct stat existing {};
  mode_t mode = 0;
  if (::stat(path.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(descriptor, mode);
  if (::close(descriptor) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    Fail(path, std::strerror(error));
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    Fail(path, std::strerror(error));
  }
}

void CheckFileWritable(const std::string& path) {
  if (path.empty()) throw FileWriteError("cannot write a file without a name");
  std::error_code ignored;
  if (fs::is_directory(path, ignored)) Fail(path, "it is a folder");
  std::string temporary;
  const int descriptor = CreateTemporary(path, temporary);
  ::close(descriptor);
  ::unlink(temporary.c_str());
}

void CheckFolderWritable(const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw FileWriteError("cannot write into the folder '" + folder + "': " + error.message());
  if (!fs::is_directory(folder, error)) throw FileWriteError("cannot write into '" + folder + "': it is not a folder");
  std::string pattern = (fs::path(folder) / ".write-check-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int descriptor = ::mkstemp(buffer.data());
  if (descriptor < 0) throw FileWriteError("cannot write into the folder '" + folder + "': " + std::strerror(errno));
  ::close(descriptor);
  ::unlink(buffer.data());
}

}  // namespace engine
