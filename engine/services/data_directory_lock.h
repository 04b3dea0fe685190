#pragma once
// Keeps a second copy of the game off the same data folder. Two copies writing one save store
// would each write back the level they hold, so the counter could move backwards; the second one
// is refused at start instead.
//
// The lock is an advisory lock (flock) on "<folder>/slicerun.lock", held while the object lives.
// The system drops it when the process ends in any way, a crash or SIGKILL included, so a killed
// game never blocks the next start. The file itself stays; it holds the process id of the holder,
// for people looking.

#include <filesystem>
#include <stdexcept>

namespace engine {

// Another process holds the folder.
class DataDirectoryInUse : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DataDirectoryLock {
 public:
  // Takes the lock of `folder`, creating the folder when missing. Throws DataDirectoryInUse when
  // another process holds it, std::runtime_error naming the folder when the lock file cannot be
  // made (the caller decides whether to run without one).
  explicit DataDirectoryLock(const std::filesystem::path& folder);
  ~DataDirectoryLock();
  DataDirectoryLock(const DataDirectoryLock&) = delete;
  DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  int descriptor_ = -1;
};

}  // namespace engine
