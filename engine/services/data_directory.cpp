#include "engine/services/data_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace engine {
namespace {
std::filesystem::path& Override() {
  static std::filesystem::path directory;
  return directory;
}

// HOME first, as every desktop program does; the password database covers services started
// without an environment.
std::filesystem::path HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) return entry->pw_dir;
  return {};
}
}  // namespace

void SetDataDirectory(std::filesystem::path directory) { Override() = std::move(directory); }

std::filesystem::path DataDirectory() {
  if (!Override().empty()) return Override();
  // The XDG base-directory rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    std::filesystem::path base(xdg);
    if (base.is_absolute()) return base / "slicerun";
  }
  std::filesystem::path home = HomeDirectory();
  if (home.empty())
    throw std::runtime_error("No data directory: HOME and XDG_DATA_HOME are unset; pass --data-dir DIR");
  return home / ".local" / "share" / "slicerun";
}

}  // namespace engine
