#pragma once
// Writing a whole file so that readers see either the old file or the complete new one: the bytes
// go to a temporary file in the target's folder (so the rename stays on one file system), are
// flushed to disk, and only then renamed over the target. On any failure (a missing folder, no
// permission, a full disk) the temporary file is removed, the target is left as it was, and
// FileWriteError says which file and why.
//
// The target is what the name finally points to: a symbolic link is followed (also a chain of
// them, and one that points to no file yet) and stays a link, its target is what gets replaced.
// A name that is, or points to, something other than a regular file (a folder, a device such as
// /dev/full, a named pipe, a socket) is refused before anything is written.
//
// Temporary files are named ".slicerun-<process id>-XXXXXX" (at most 24 characters, so any
// target name the system allows fits). A process killed while writing leaves one behind;
// RemoveLeftoverTemporaries clears those of processes that are gone.

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void WriteFileAtomically(const std::string& path, std::string_view contents);

// Throws FileWriteError unless a file can be created in `path`'s folder (which must exist) and
// `path` is no folder, device or other non-regular file: the check a program makes at start,
// before any work, for an output it will write later.
void CheckFileWritable(const std::string& path);
// The same for a folder that files will be written into; creates it (and its parents) if missing.
void CheckFolderWritable(const std::string& folder);

// Removes, from `folder` (not below it), the temporary files that writers of this kind left when
// they were killed mid-write: only names of the pattern above whose process no longer runs.
// Returns how many were removed; a folder that cannot be read removes nothing.
int RemoveLeftoverTemporaries(const std::string& folder);

// Whether the two names lead to one existing file (the same device and inode, through links).
bool SameFile(const std::string& first, const std::string& second);

// For tests: replaces the call that flushes a written file to disk (fsync by default), so that
// a test can make it fail; returns the call it replaced. Not for use while other threads write.
using FileFlush = int (*)(int descriptor);
FileFlush ReplaceFileFlush(FileFlush flush);

}  // namespace engine
