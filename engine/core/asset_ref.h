#pragma once
// A reference to a content file (mesh, material, sound, ...) by its path under content/, with
// the loaded asset. Loaders are registered per asset type by the engine piece that owns the type
// (render registers meshes and materials, audio registers clips); loads are cached by path.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <typeindex>

namespace engine {
class WorkCrew;
}  // namespace engine

namespace engine {

template <typename T>
struct AssetRef {
  std::string path;
  std::shared_ptr<T> asset;

  T* get() const { return asset.get(); }
  T* operator->() const { return asset.get(); }
  explicit operator bool() const { return asset != nullptr; }
};

// Loaders and a cache of loaded assets, keyed by asset type and path.
class Assets {
 public:
  using Loader = std::function<std::shared_ptr<void>(const std::string& path)>;

  template <typename T>
  static void RegisterLoader(std::function<std::shared_ptr<T>(const std::string& path)> loader) {
    Loaders()[std::type_index(typeid(T))] = [loader](const std::string& path) { return std::shared_ptr<void>(loader(path)); };
  }
  static bool HasLoader(std::type_index type) { return Loaders().count(type) != 0; }
  // Loads (or returns the cached) asset; throws std::runtime_error naming the path on failure.
  static std::shared_ptr<void> Load(std::type_index type, const std::string& typeName, const std::string& path);
  template <typename T>
  static std::shared_ptr<T> Load(const std::string& path) {
    return std::static_pointer_cast<T>(Load(std::type_index(typeid(T)), typeid(T).name(), path));
  }
  static void ClearCache() { Cache().clear(); }

  // Lets Prefetch load files whose names end in one of `extensions` as T. T's loader must then
  // be safe on any thread: it reads its file and touches nothing shared (meshes).
  template <typename T>
  static void AllowPrefetch(const std::vector<std::string>& extensions) {
    for (const std::string& extension : extensions) PrefetchTypes().insert_or_assign(extension, std::type_index(typeid(T)));
  }
  // Loads, side by side on the work crew, the assets of `paths` that may be prefetched and are
  // not cached yet, and caches them, so that the Loads that follow find them (a scene about to be
  // built asks for its meshes). A path that fails is left alone: its own Load reports the failure
  // as usual. Main thread only.
  static void Prefetch(const std::vector<std::string>& paths);

  // What LoadSideBySide loaded: assets keyed as the cache keys them, to be cached by Adopt.
  using Loaded = std::vector<std::pair<std::pair<std::type_index, std::string>, std::shared_ptr<void>>>;
  // Loads the assets of `paths` that may be prefetched on `crew` (whose one caller this thread is
  // for the call), without looking at or touching the cache: safe on a thread of its own while the
  // main thread plays on, once ContentDirectory() is settled. Failures are left out, as in Prefetch.
  // Unlike Prefetch it does not trim the heap (malloc_trim takes most of a millisecond): the caller
  // hands the loaders' scratch memory back once it has adopted what was loaded.
  static Loaded LoadSideBySide(const std::vector<std::string>& paths, WorkCrew& crew);
  // Caches what LoadSideBySide loaded, keeping any asset cached meanwhile. Main thread only.
  static void Adopt(Loaded loaded);

  // Folder that asset paths are relative to: the content folder found beside the executable
  // (see content_location.h) unless set (--content-dir, tests).
  static const std::string& ContentDirectory();
  static void SetContentDirectory(std::string directory);
  // A path under the content folder; an absolute path is taken as it is (programs and tests
  // that load a file they were given).
  static std::string ResolvePath(const std::string& path);
  // Why `reference`, a path written in a content file (a prefab, mesh, sound, material, scene of
  // the build list), does not name a file inside the content folder: it is absolute, or its ".."
  // climb out. "" when it is a path inside. Only the text is looked at; nothing is opened.
  static std::string ReferenceProblem(const std::string& reference);

 private:
  static std::map<std::type_index, Loader>& Loaders();
  static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Cache();
  static std::map<std::string, std::type_index>& PrefetchTypes();
};

}  // namespace engine
