#include "engine/core/asset_ref.h"

#include "engine/core/content_location.h"

#include <string_view>

namespace engine {

std::map<std::type_index, Assets::Loader>& Assets::Loaders() {
  static std::map<std::type_index, Loader> loaders;
  return loaders;
}
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Assets::Cache() {
  static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
  return cache;
}

namespace {
std::string& ContentDirectoryStorage() {
  // Found beside the executable; without one, paths stay relative to the working folder, and a
  // missing file names "content/..." so that the reader sees where it was looked for.
  static std::string directory = [] {
    std::string found = FindContentDirectory();
    return found.empty() ? std::string("content") : found;
  }();
  return directory;
}
}  // namespace

const std::string& Assets::ContentDirectory() { return ContentDirectoryStorage(); }
void Assets::SetContentDirectory(std::string directory) { ContentDirectoryStorage() = std::move(directory); }
std::string Assets::ResolvePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  return ContentDirectory() + "/" + path;
}

std::string Assets::ReferenceProblem(const std::string& reference) {
  if (!reference.empty() && reference.front() == '/')
    return "'" + reference + "' is an absolute path: content files are named by their path inside the content folder";
  int depth = 0;
  std::size_t start = 0;
  while (start <= reference.size()) {
    std::size_t end = reference.find('/', start);
    if (end == std::string::npos) end = reference.size();
    const std::string_view part(reference.data() + start, end - start);
    if (part == "..") {
      if (--depth < 0) return "'" + reference + "' climbs out of the content folder: content files are named by their path inside it";
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return {};
}

std::shared_ptr<void> Assets::Load(std::type_index type, const std::string& typeName, const std::string& path) {
  auto key = std::make_pair(type, path);
  auto& cache = Cache();
  if (auto found = cache.find(key); found != cache.end()) return found->second;
  auto loader = Loaders().find(type);
  if (loader == Loaders().end())
    throw std::runtime_error("No loader is registered for assets of type " + typeName + " (asked for '" + path + "')");
  auto asset = loader->second(path);
  if (!asset) throw std::runtime_error("Asset '" + path + "' could not be loaded");
  cache.emplace(key, asset);
  return asset;
}

}  // namespace engine
