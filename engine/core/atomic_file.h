#pragma once
// Writing a whole file so that readers see either the old file or the complete new one: the bytes
// go to a temporary file in the same folder (so the rename stays on one file system), are flushed
// to disk, and only then renamed over the target. On any failure (a missing folder, no
// permission, a full disk) the temporary file is removed, the target is left as it was, and
// FileWriteError says which file and why.

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void WriteFileAtomically(const std::string& path, std::string_view contents);

// Throws FileWriteError unless a file can be created in `path`'s folder (which must exist): the
// check a program makes at start, before any work, for an output it will write later.
void CheckFileWritable(const std::string& path);
// The same for a folder that files will be written into; creates it (and its parents) if missing.
void CheckFolderWritable(const std::string& folder);

}  // namespace engine
