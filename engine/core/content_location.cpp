/*
 * Derives possible content folders from the running executable's location and picks the first that
 * exists. Failures give empty results, not exceptions.
 */
#include "engine/core/content_location.h"

#include <filesystem>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Linux names the running executable in /proc; elsewhere there is no candidate.
fs::path ExecutableFolder() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : executable.parent_path();
}

}  // namespace

std::vector<std::string> ContentDirectoryCandidates() {
  const fs::path folder = ExecutableFolder();
  if (folder.empty()) return {};
  // For /opt/game/bin/run the candidates are /opt/game/share/slicerun/content, /opt/game/content
  // and /opt/game/bin/content, so an installed layout wins over the others.
  return {(folder.parent_path() / "share" / "slicerun" / "content").string(), (folder.parent_path() / "content").string(),
          (folder / "content").string()};
}

std::string FindContentDirectory() {
  for (const std::string& candidate : ContentDirectoryCandidates()) {
    std::error_code error;
    if (fs::is_directory(candidate, error)) return candidate;
  }
  return {};
}

}  // namespace engine
