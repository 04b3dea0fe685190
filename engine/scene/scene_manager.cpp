#include "engine/scene/scene_manager.h"

#include "engine/core/asset_ref.h"

#include <set>
#include <stdexcept>

namespace engine {

SceneManager::~SceneManager() {
  // A read still in flight owns nothing of the World; let it finish before the manager goes.
  for (AsyncLoad& load : asyncLoads_)
    if (load.document.valid()) load.document.wait();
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

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  lastRequestTime_ = std::chrono::steady_clock::now();
  const std::string path = ScenePath(buildIndex);
  auto operation = std::make_shared<SceneLoadOperation>();
  operation->buildIndex_ = buildIndex;
#ifdef __EMSCRIPTEN__
  // No threads in the browser: the file is read when the load switches in, a frame later.
  constexpr std::launch kReadPolicy = std::launch::deferred;
#else
  constexpr std::launch kReadPolicy = std::launch::async;
#endif
  asyncLoads_.push_back(AsyncLoad{operation, std::async(kReadPolicy, [path] { return ReadSceneDocument(path); }),
                                  world_.time().frameCount});
  return operation;
}

void SceneManager::LoadSceneNow(int buildIndex) {
  lastRequestTime_ = std::chrono::steady_clock::now();
  SwitchTo(buildIndex, ReadSceneDocument(ScenePath(buildIndex)));
}

void SceneManager::OnEndOfFrame() {
  // Loads asked for in an earlier frame switch in this one, in the order they were asked for.
  for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();) {
    if (it->requestFrame >= world_.time().frameCount) {
      ++it;
      continue;
    }
    auto operation = it->operation;
    auto document = std::make_shared<std::future<SceneDocument>>(std::move(it->document));
    it = asyncLoads_.erase(it);
    world_.RunAtEndOfFrame([this, operation, document] {
      SwitchTo(operation->buildIndex_, document->get());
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
