#include "engine/core/asset_ref.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/core/content_location.h"
#include "engine/core/work_crew.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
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

std::map<std::string, std::type_index>& Assets::PrefetchTypes() {
  static std::map<std::string, std::type_index> types;
  return types;
}

namespace {
// The loads that `paths` ask for: each prefetchable path once, with its type's loader.
struct PrefetchJob {
  std::type_index type;
  const std::string* path;
  const Assets::Loader* loader;
  std::shared_ptr<void> asset;
};

void RunJobs(std::vector<PrefetchJob>& jobs, WorkCrew& crew, bool handMemoryBack) {
  crew.Run(jobs.size(), [&jobs](std::size_t i) {
    try {
      jobs[i].asset = (*jobs[i].loader)(*jobs[i].path);
    } catch (const std::exception&) {
      // Left to the asset's own Load, which says what is wrong where it is used.
    }
  });
#ifdef __GLIBC__
  // The loaders' scratch memory (file texts, decoded buffers) went back to the workers' heaps;
  // hand it back to the system rather than keep it resident (unless the caller does it later).
  if (handMemoryBack) malloc_trim(0);
#else
  (void)handMemoryBack;
#endif
}

std::vector<PrefetchJob> PrefetchJobs(const std::vector<std::string>& paths, const std::map<std::string, std::type_index>& types,
                                      const std::map<std::type_index, Assets::Loader>& loaders,
                                      const std::function<bool(std::type_index, const std::string&)>& skip) {
  std::vector<PrefetchJob> jobs;
  for (const std::string& path : paths) {
    if (!Assets::ReferenceProblem(path).empty()) continue;  // refused by the Load that wants it, never read here
    for (const auto& [extension, type] : types) {
      if (!path.ends_with(extension)) continue;
      const auto loader = loaders.find(type);
      if (loader != loaders.end() && !skip(type, path)) {
        bool queued = false;
        for (const PrefetchJob& job : jobs) queued = queued || (job.type == type && *job.path == path);
        if (!queued) jobs.push_back(PrefetchJob{type, &path, &loader->second, nullptr});
      }
      break;
    }
  }
  return jobs;
}
}  // namespace

void Assets::Prefetch(const std::vector<std::string>& paths) {
  ContentDirectory();  // settled here, before loaders on other threads resolve paths against it
  std::vector<PrefetchJob> jobs =
      PrefetchJobs(paths, PrefetchTypes(), Loaders(), [](std::type_index type, const std::string& path) { return Cache().count({type, path}) > 0; });
  if (jobs.size() < 2) return;  // one file is loaded as fast by the Load that wants it
  RunJobs(jobs, WorkCrew::Shared(), true);
  for (PrefetchJob& job : jobs)
    if (job.asset) Cache().emplace(std::make_pair(job.type, *job.path), std::move(job.asset));
}

Assets::Loaded Assets::LoadSideBySide(const std::vector<std::string>& paths, WorkCrew& crew) {
  std::vector<PrefetchJob> jobs = PrefetchJobs(paths, PrefetchTypes(), Loaders(), [](std::type_index, const std::string&) { return false; });
  // The largest files first: the crew hands parts out in order, and the longest decides the end.
  std::vector<std::pair<std::uintmax_t, std::size_t>> sizes;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(ResolvePath(*jobs[i].path), error);
    sizes.emplace_back(error ? 0 : size, i);
  }
  std::stable_sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<PrefetchJob> ordered;
  for (const auto& [size, i] : sizes) ordered.push_back(jobs[i]);
  jobs.swap(ordered);
  RunJobs(jobs, crew, false);
  Loaded loaded;
  for (PrefetchJob& job : jobs)
    if (job.asset) loaded.emplace_back(std::make_pair(job.type, *job.path), std::move(job.asset));
  return loaded;
}

void Assets::Adopt(Loaded loaded) {
  for (auto& [key, asset] : loaded) Cache().emplace(std::move(key), std::move(asset));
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
