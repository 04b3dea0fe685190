/*
 * Holds an exclusive lock on a file in the data folder from construction to destruction. Folder,
 * open and lock must succeed in that order or the constructor throws; the process id is written
 * last, once the file is ours.
 */
#include "engine/services/data_directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {

DataDirectoryLock::DataDirectoryLock(const std::filesystem::path& folder) : file_(folder / "slicerun.lock") {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw std::runtime_error("Cannot create the data folder " + folder.string() + ": " + error.message());
  // No O_TRUNC: a refused second copy must not erase the holder's id. O_CLOEXEC keeps a launched
  // program from inheriting the descriptor and with it the lock.
  descriptor_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor_ < 0)
    throw std::runtime_error("Cannot open the lock file " + file_.string() + ": " + std::strerror(errno));
  if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may change errno.
    const int reason = errno;
    ::close(descriptor_);
    descriptor_ = -1;
    if (reason == EWOULDBLOCK)
      throw DataDirectoryInUse("Another slicerun is already running on the data folder " + folder.string() +
                               ": close it first, or start this one with another --data-dir");
    throw std::runtime_error("Cannot lock " + file_.string() + ": " + std::strerror(reason));
  }
  // Best effort: the number is for people, the lock does not depend on it.
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied first, as writing "99" over "12345" would leave old digits behind.
  if (::ftruncate(descriptor_, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::write(descriptor_, pid.data(), pid.size());
  }
}

DataDirectoryLock::~DataDirectoryLock() {
  if (descriptor_ >= 0) ::close(descriptor_);  // closing the last descriptor drops the lock
}

}  // namespace engine
