#include "engine/scene/scene_manager.h"

#include "engine/core/asset_ref.h"
#include "engine/core/background_launch.h"
#include "engine/core/work_crew.h"
#include "engine/scene/asset_prefetch.h"
#include "engine/scene/prefab_library.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace engine {

namespace {
// Work done ahead yields to the frames being shown: this thread, and the crews it makes (which
// inherit it), run at a lower priority where the system allows it.
void RunBehindTheFrames() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

// Parses `paths` on `crew` and the calling thread, largest files first, with `alongside` as one
// more part of the batch, handed out first (it takes longer than any one file); a file that
// does not parse is left out (read again when it is built, which reports the problem).
std::vector<SceneDocument> ReadDocumentsSideBySide(const std::vector<std::string>& paths, WorkCrew& crew,
                                                   const std::function<void()>& alongside) {
  std::vector<std::pair<std::uintmax_t, const std::string*>> bySize;
  for (const std::string& path : paths) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(Assets::ResolvePath(path), error);
    bySize.emplace_back(error ? 0 : size, &path);
  }
  std::stable_sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::optional<SceneDocument>> read(bySize.size());
  crew.Run(bySize.size() + 1, [&](std::size_t part) {
    if (part == 0) {
      alongside();
      return;
    }
    const std::size_t i = part - 1;
    try {
      read[i] = ReadJsonDocument(*bySize[i].second);
    } catch (const std::exception&) {
    }
  });
  std::vector<SceneDocument> documents;
  for (std::optional<SceneDocument>& document : read)
    if (document) documents.push_back(std::move(*document));
  return documents;
}
}  // namespace

SceneManager::~SceneManager() {
  // A read still in flight owns nothing of the World; let it finish before the manager goes.
  for (AsyncLoad& load : asyncLoads_)
    if (load.scene.valid()) load.scene.wait();
  if (preparation_ && preparation_->scene.valid()) preparation_->scene.wait();
}

void SceneManager::LoadBuildList(const std::string& path) {
  SceneDocument document = ReadJsonDocument(path);
  const SceneJson& content = document.content;
  if (!content.is_object() || !content.contains("scenes") || !content["scenes"].is_array())
    throw SceneError(path, "", "scenes", "a build list holds {\"scenes\": [\"scenes/x.json\", ...]}");
  for (const auto& [key, value] : content.items())
    if (key != "scenes") throw SceneError(path, "", key, "unknown key in a build list (it holds only \"scenes\")");
  std::vector<std::string> scenes;
  for (std::size_t i = 0; i < content["scenes"].size(); ++i) {
    const SceneJson& entry = content["scenes"][i];
    if (!entry.is_string() || entry.get<std::string>().empty())
      throw SceneError(path, "", "scenes[" + std::to_string(i) + "]", "expected the path of a scene file, got " + entry.dump());
    if (const std::string problem = Assets::ReferenceProblem(entry.get<std::string>()); !problem.empty())
      throw SceneError(path, "", "scenes[" + std::to_string(i) + "]", "the scene " + problem);
    scenes.push_back(entry.get<std::string>());
  }
  buildList_ = std::move(scenes);
}

const std::vector<std::string>& SceneManager::buildList() {
  if (buildList_.empty()) LoadBuildList();
  return buildList_;
}

const std::string& SceneManager::ScenePath(int buildIndex) {
  const auto& scenes = buildList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size()))
    throw std::out_of_range("There is no scene with build index " + std::to_string(buildIndex) + " (the build list has " +
                            std::to_string(scenes.size()) + ")");
  return scenes[static_cast<std::size_t>(buildIndex)];
}

void SceneManager::LoadScene(int buildIndex) {
  lastRequestTime_ = std::chrono::steady_clock::now();
  const std::string path = ScenePath(buildIndex);
  world_.RunAtEndOfFrame([this, buildIndex, path] { SwitchTo(buildIndex, ReadSceneDocument(path)); });
}

void SceneManager::PrepareScene(int buildIndex, bool behindTheFrames) {
  std::promise<TemplateFields> templateFields;
  templateFields.set_value(FindTemplateFields());
  PrepareScene(buildIndex, behindTheFrames, templateFields.get_future());
}

void SceneManager::PrepareScene(int buildIndex, bool behindTheFrames, std::future<TemplateFields> templateFields) {
  const std::string path = ScenePath(buildIndex);
  if ((preparation_ && preparation_->buildIndex == buildIndex) || (prepared_ && prepared_->first == buildIndex)) return;
  Assets::ContentDirectory();  // settled here, before the other threads resolve paths against it
  if (preparation_ && preparation_->scene.valid()) preparation_->scene.wait();
  prepared_.reset();
  preparation_ = Preparation{buildIndex, std::async(kBackgroundLaunch, [path, behindTheFrames, templateFields = std::move(templateFields)]() mutable {
                               const auto started = std::chrono::steady_clock::now();
                               if (behindTheFrames) RunBehindTheFrames();
                               // Meshes decode on a crew of their own (the shared one serves the
                               // main thread alone) while another crew parses the prefab files and
                               // scans the templates built on first use. The crews are made first:
                               // their threads start while the scene file is read.
                               const int cores = static_cast<int>(std::thread::hardware_concurrency());
                               auto crews = std::pair(std::make_unique<WorkCrew>(std::clamp(cores / 2 - 1, 0, 5)),
                                                      std::make_unique<WorkCrew>(std::clamp(cores / 2 - 2, 0, 3)));
                               WorkCrew& meshCrew = *crews.first;
                               WorkCrew& prefabCrew = *crews.second;
                               // So is the meshes' thread, which waits for their paths (a new
                               // thread can take milliseconds to be given a core on a busy machine).
                               LoadedScene scene;
                               std::promise<void> meshPathsFound;
                               auto meshes = std::async(kBackgroundLaunch, [&scene, &meshCrew, found = meshPathsFound.get_future()]() mutable {
                                 found.get();
                                 return Assets::LoadSideBySide(scene.assetPaths, meshCrew);
                               });
                               SceneFiles files;
                               try {
                                 scene.document = ReadSceneDocument(path);
                                 files = FindSceneFilesLoadedAhead(scene.document, templateFields.get());
                                 scene.assetPaths = std::move(files.assets);
                                 meshPathsFound.set_value();
                               } catch (...) {
                                 meshPathsFound.set_exception(std::current_exception());  // ends the meshes' thread
                                 throw;
                               }
                               scene.prefabs = ReadDocumentsSideBySide(files.prefabs, prefabCrew, [&files] { FindLaterAssets(files); });
                               scene.laterAssetPaths = std::move(files.laterAssets);
                               scene.assets = meshes.get();
                               scene.document.assetsLoaded = true;
                               scene.milliseconds =
                                   std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
                               // Stopping a crew's threads takes a few tenths of a millisecond:
                               // they stop on a thread of their own, after the scene is handed over.
                               scene.workersEnding = std::async(kBackgroundLaunch, [crews = std::move(crews)]() mutable {
                                 crews.first.reset();
                                 crews.second.reset();
                               });
                               return scene;
                             })};
}

void SceneManager::AdoptPrepared(LoadedScene& scene) {
  if (!scene.document.assetsLoaded || scene.adopted) return;  // read without its assets, or done
  scene.adopted = true;
  endingWorkers_ = std::move(scene.workersEnding);
  Assets::Adopt(std::move(scene.assets));
  scene.assets.clear();
  world_.GetSystem<PrefabLibrary>().AdoptDocuments(std::move(scene.prefabs));
  scene.prefabs.clear();
  lastPreparationMilliseconds_ = scene.milliseconds;
  std::vector<std::string> paths = std::move(scene.assetPaths);
  paths.insert(paths.end(), scene.laterAssetPaths.begin(), scene.laterAssetPaths.end());
  scene.assetPaths.clear();
  scene.laterAssetPaths.clear();
  scenePrepared.Raise(paths);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  // In the browser the file is read when the load switches in, a frame later.
  lastRequestTime_ = std::chrono::steady_clock::now();
  const std::string path = ScenePath(buildIndex);
  auto operation = std::make_shared<SceneLoadOperation>();
  operation->buildIndex_ = buildIndex;
  std::future<LoadedScene> scene;
  if (prepared_ && prepared_->first == buildIndex) {
    std::promise<LoadedScene> ready;
    ready.set_value(std::move(prepared_->second));
    scene = ready.get_future();
    prepared_.reset();
  } else if (preparation_ && preparation_->buildIndex == buildIndex) {
    scene = std::move(preparation_->scene);
    preparation_.reset();
  } else {
    scene = std::async(kBackgroundLaunch, [path] {
      LoadedScene read;
      read.document = ReadSceneDocument(path);
      return read;
    });
  }
  asyncLoads_.push_back(AsyncLoad{operation, std::move(scene), world_.time().frameCount});
  return operation;
}

void SceneManager::LoadSceneNow(int buildIndex) {
  lastRequestTime_ = std::chrono::steady_clock::now();
  SwitchTo(buildIndex, ReadSceneDocument(ScenePath(buildIndex)));
}

void SceneManager::OnEndOfFrame() {
  // A preparation that has ended hands its assets over now, while the wait goes on.
  if (preparation_ && preparation_->scene.valid() &&
      preparation_->scene.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    const int buildIndex = preparation_->buildIndex;
    try {
      LoadedScene scene = preparation_->scene.get();
      preparation_.reset();
      AdoptPrepared(scene);
      prepared_.emplace(buildIndex, std::move(scene));
    } catch (const std::exception&) {
      // The load of the scene reads the file again and reports what is wrong in its frame.
      preparation_.reset();
    }
  }
  // Loads asked for in an earlier frame switch in this one, in the order they were asked for.
  for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();) {
    if (it->requestFrame >= world_.time().frameCount) {
      ++it;
      continue;
    }
    auto operation = it->operation;
    auto scene = std::make_shared<std::future<LoadedScene>>(std::move(it->scene));
    it = asyncLoads_.erase(it);
    world_.RunAtEndOfFrame([this, operation, scene] {
      LoadedScene loaded = scene->get();
      AdoptPrepared(loaded);
      SwitchTo(operation->buildIndex_, loaded.document);
#ifdef __GLIBC__
      // What the preparation's threads read and parsed is freed now: back to the system, as
      // after a prefetch, on a thread of its own (trimming takes most of a millisecond, which
      // the scene's first frame need not wait for).
      if (loaded.document.assetsLoaded) handingMemoryBack_ = std::async(kBackgroundLaunch, [] { malloc_trim(0); });
#endif
      operation->done_ = true;
      operation->completed.Raise();
    });
  }
}

void SceneManager::SwitchTo(int buildIndex, const SceneDocument& document) {
  std::set<int> loadedScenes;
  for (GameObject* root : world_.RootObjects())
    if (root->scene() >= 0) loadedScenes.insert(root->scene());
  for (int scene : loadedScenes) world_.UnloadScene(scene);
  BuildScene(world_, document, buildIndex);
}

}  // namespace engine
