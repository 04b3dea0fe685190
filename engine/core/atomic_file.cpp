#include "engine/core/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTemporaryPrefix = ".slicerun-";
// Links followed before the name is taken for a loop, as the system does (ELOOP).
constexpr int kMostLinksFollowed = 40;

FileFlush& CurrentFlush() {
  static FileFlush flush = &::fsync;
  return flush;
}

[[noreturn]] void Fail(const std::string& path, const std::string& why) {
  throw FileWriteError("cannot write '" + path + "': " + why);
}

std::string Reason(int error) {
  return error == ENOSPC || error == EFBIG || error == EDQUOT ? "the disk is full" : std::strerror(error);
}

std::string FolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// The name that `path` finally leads to through symbolic links; `path` itself when it is none.
std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int followed = 0;; ++followed) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    if (followed == kMostLinksFollowed) Fail(path, "too many levels of symbolic links");
    std::error_code error;
    const fs::path target = fs::read_symlink(current, error);
    if (error) Fail(path, "cannot read the symbolic link '" + current + "': " + error.message());
    current = target.is_absolute() ? target.string() : (fs::path(FolderOf(current)) / target).string();
  }
}

// Refuses an existing target that a rename would not replace as a file.
void RefuseNonRegular(const std::string& path, const std::string& target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return;
  if (S_ISDIR(status.st_mode)) Fail(path, "it is a folder");
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) Fail(path, "it is a device, not a regular file");
  if (S_ISFIFO(status.st_mode)) Fail(path, "it is a named pipe, not a regular file");
  if (S_ISSOCK(status.st_mode)) Fail(path, "it is a socket, not a regular file");
  Fail(path, "it is not a regular file");
}

// A new, empty temporary file in `folder`: its descriptor (and `name` filled), or -1 with errno set.
int OpenTemporary(const std::string& folder, std::string& name) {
  const std::string pattern = (fs::path(folder) / (kTemporaryPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int descriptor = ::mkstemp(buffer.data());
  if (descriptor >= 0) name.assign(buffer.data());
  return descriptor;
}

// The same, failing with a message about `path`, the name the caller writes.
int CreateTemporary(const std::string& path, const std::string& folder, std::string& name) {
  const int descriptor = OpenTemporary(folder, name);
  if (descriptor < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) Fail(path, "the folder '" + folder + "' does not exist");
    Fail(path, Reason(error));
  }
  return descriptor;
}

// The process id in a temporary file's name, or 0 when the name is not one of ours.
pid_t WriterOf(const std::string& name) {
  const std::string prefix = kTemporaryPrefix;
  if (name.rfind(prefix, 0) != 0) return 0;
  const std::size_t dash = name.find('-', prefix.size());
  if (dash == std::string::npos || dash == prefix.size() || dash - prefix.size() > 10) return 0;
  if (name.size() != dash + 7) return 0;
  long long pid = 0;
  for (std::size_t i = prefix.size(); i < dash; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  for (std::size_t i = dash + 1; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
  return pid > 0 && pid <= 0x7fffffff ? static_cast<pid_t>(pid) : 0;
}

bool ProcessRuns(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH; }

// Makes the rename itself last: flushes the folder that holds the new name. Some file systems
// cannot flush a folder; the file's own data is on disk already, so that is not an error.
void FlushFolder(const std::string& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor < 0) return;
  (void)CurrentFlush()(descriptor);
  ::close(descriptor);
}

}  // namespace

FileFlush ReplaceFileFlush(FileFlush flush) {
  const FileFlush previous = CurrentFlush();
  CurrentFlush() = flush ? flush : &::fsync;
  return previous;
}

void WriteFileAtomically(const std::string& path, std::string_view contents) {
  if (path.empty()) throw FileWriteError("cannot write a file without a name");
  const std::string target = FollowLinks(path);
  RefuseNonRegular(path, target);
  const std::string folder = FolderOf(target);
  std::string temporary;
  const int descriptor = CreateTemporary(path, folder, temporary);
  auto abandon = [&](int error) {
    ::close(descriptor);
    ::unlink(temporary.c_str());
    Fail(path, Reason(error));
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
  if (CurrentFlush()(descriptor) != 0) abandon(errno);
  // mkstemp makes the file private: a replaced file keeps its permissions, a new one gets the usual.
  struct stat existing {};
  mode_t mode = 0;
  if (::stat(target.c_str(), &existing) == 0) {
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
    Fail(path, Reason(error));
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    Fail(path, Reason(error));
  }
  FlushFolder(folder);
}

void CheckFileWritable(const std::string& path) {
  if (path.empty()) throw FileWriteError("cannot write a file without a name");
  const std::string target = FollowLinks(path);
  RefuseNonRegular(path, target);
  std::string temporary;
  const int descriptor = CreateTemporary(path, FolderOf(target), temporary);
  ::close(descriptor);
  ::unlink(temporary.c_str());
}

void CheckFolderWritable(const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw FileWriteError("cannot write into the folder '" + folder + "': " + error.message());
  if (!fs::is_directory(folder, error)) throw FileWriteError("cannot write into '" + folder + "': it is not a folder");
  std::string temporary;
  const int descriptor = OpenTemporary(folder, temporary);
  if (descriptor < 0) {
    const int reason = errno;
    throw FileWriteError("cannot write into the folder '" + folder + "': " + Reason(reason));
  }
  ::close(descriptor);
  ::unlink(temporary.c_str());
}

int RemoveLeftoverTemporaries(const std::string& folder) {
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!listing) return 0;
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    const pid_t writer = WriterOf(name);
    if (writer == 0 || ProcessRuns(writer)) continue;
    struct stat status {};
    const std::string path = (fs::path(folder.empty() ? "." : folder) / name).string();
    if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) leftovers.push_back(path);
  }
  ::closedir(listing);
  int removed = 0;
  for (const std::string& path : leftovers)
    if (::unlink(path.c_str()) == 0) ++removed;
  return removed;
}

bool SameFile(const std::string& first, const std::string& second) {
  struct stat a {}, b {};
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace engine
