/*
 * Has a callback fill a hidden temporary file beside the target, then renames it over the target.
 * ReplaceFileText is the plain-text case: it hands ReplaceFile a callback that streams the string.
 * Failure travels as an exception, so the rename runs only after the callback has returned
 * normally.
 */
#include "app/author/atomic_file.h"

#include <fstream>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace author {

void ReplaceFile(const std::filesystem::path& target, const std::function<void(const std::filesystem::path&)>& write) {
  namespace fs = std::filesystem;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!fs::is_directory(folder)) throw std::runtime_error("cannot write '" + target.string() + "': the folder does not exist");
  // For level0.json and process 42 this gives .level0.tmp42.json, so two processes writing the
  // same target use different names.
  std::string name = ".";
  name += target.stem().string();
  name += ".tmp";
  name += std::to_string(::getpid());
  name += target.extension().string();
  const fs::path temporary = folder / name;
  try {
    write(temporary);
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) throw std::runtime_error("cannot write '" + target.string() + "': " + error.message());
  } catch (...) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
}

void ReplaceFileText(const std::filesystem::path& target, const std::string& text) {
  ReplaceFile(target, [&](const std::filesystem::path& temporary) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write '" + target.string() + "': the folder is not writable");
    out << text;
    // Closing flushes the buffer, so a write error that shows up only then is still seen by the
    // check below.
    out.close();
    if (!out) throw std::runtime_error("cannot write '" + target.string() + "': writing failed (disk full?)");
  });
}

}  // namespace author
