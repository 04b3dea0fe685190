#pragma once
// Scenes by build index. The build list (content/scenes/build.json unless set otherwise) names
// the scene file of each index in order: {"scenes": ["scenes/boot.json", "scenes/play.json"]}.
//
// One scene is loaded at a time. Loading a scene unloads every object of the current one (their
// OnDisable and OnDestroy run), except objects kept with DontDestroyOnLoad and prefab templates,
// then builds the new file and makes it the active scene.
// - LoadScene switches at the end of the current frame (after pending destroys).
// - LoadSceneAsync reads and parses the file on a worker thread and switches at the end of the
//   next frame, never the frame of the request; the operation's `isDone` turns true and its
//   `completed` event is raised right after the switch. The switch always lands in that next
//   frame (waiting for the read if it is slow), so headless runs repeat frame for frame.
// - PrepareScene reads a scene file, parses its prefab files and loads its meshes on threads of
//   its own ahead of a
//   LoadSceneAsync of the same index (a splash screen's wait), which then switches as usual in
//   the frame after its request, without reading or decoding anything. The asset paths found
//   are raised through `scenePrepared` on the main thread, at the end of the frame that sees the
//   preparation done (or right before the switch), so a window can make ready what they need.
// A scene file that cannot be loaded raises SceneError out of the frame that switches.

#include <chrono>
#include <future>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/event.h"
#include "engine/core/world.h"
#include "engine/scene/asset_prefetch.h"
#include "engine/scene/scene_file.h"

namespace engine {

class SceneLoadOperation {
 public:
  int buildIndex() const { return buildIndex_; }
  bool isDone() const { return done_; }
  Event<> completed;  // raised once, at the end of the frame that switched to the scene

 private:
  friend class SceneManager;
  int buildIndex_ = 0;
  bool done_ = false;
};

class SceneManager : public WorldSystem {
 public:
  static constexpr const char* kDefaultBuildList = "scenes/build.json";

  explicit SceneManager(World& world) : world_(world) {}
  ~SceneManager() override;

  // Sets the build list directly (tests, tools).
  void SetBuildList(std::vector<std::string> scenePaths) { buildList_ = std::move(scenePaths); }
  // Reads a build list file; throws SceneError when it is missing or malformed.
  void LoadBuildList(const std::string& path = kDefaultBuildList);
  // The build list; the default file is read on first use when none was set.
  const std::vector<std::string>& buildList();
  int sceneCount() { return static_cast<int>(buildList().size()); }

  // Switches to scene `buildIndex` at the end of this frame.
  void LoadScene(int buildIndex);
  // Starts reading scene `buildIndex` in the background; see the top of this file.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex);
  // Starts reading scene `buildIndex`, its prefab files and its meshes in the background for a
  // later LoadSceneAsync of it; see the top of this file. A call for the scene being prepared or
  // prepared already does nothing; one for another scene replaces the preparation. Its threads
  // run at a lower priority, behind the frames being shown, unless `behindTheFrames` is false
  // (nothing is shown until the scene is there: a headless start).
  void PrepareScene(int buildIndex, bool behindTheFrames = true);
  // The same, for a start that registers the component types after starting it: the scene file
  // is read meanwhile, and the template fields (FindTemplateFields, taken on the thread that
  // registers) are waited for before its prefab files are looked for. A broken promise ends the
  // preparation as a file that cannot be read does.
  void PrepareScene(int buildIndex, bool behindTheFrames, std::future<TemplateFields> templateFields);
  // The asset paths of a prepared scene (with repeats), raised once per preparation: those loaded
  // and those of the templates it builds on first use, which are not.
  Event<const std::vector<std::string>&> scenePrepared;
  // Real time a preparation took from its start to its end on its own thread, in milliseconds
  // (start-up timings); null until one has ended.
  std::optional<double> lastPreparationMilliseconds() const { return lastPreparationMilliseconds_; }

  // Switches at once (start-up before the first frame, tools). Not from inside callbacks.
  void LoadSceneNow(int buildIndex);

  int activeSceneIndex() const { return world_.activeScene(); }
  // Whether a LoadSceneAsync asked for in an earlier frame waits to switch: the next frame to end
  // switches scenes (and so is not drawn; see Application::RunFrame).
  bool switchPending() const { return !asyncLoads_.empty(); }
  // When the latest LoadScene, LoadSceneAsync or LoadSceneNow was called (start-up timings).
  std::optional<std::chrono::steady_clock::time_point> lastRequestTime() const { return lastRequestTime_; }

  void OnEndOfFrame() override;

 private:
  // A scene document with, when prepared ahead, the assets it uses, loaded but not yet cached.
  struct LoadedScene {
    SceneDocument document;
    Assets::Loaded assets;
    std::vector<std::string> assetPaths;
    std::vector<std::string> laterAssetPaths;  // named by templates built on first use; not loaded
    std::vector<SceneDocument> prefabs;  // parsed prefab files, for the PrefabLibrary
    double milliseconds = 0.0;  // the preparation's real time
    bool adopted = false;       // its assets are cached and scenePrepared was raised
    std::future<void> workersEnding;  // the preparation's crews stopping, after it has ended
  };
  struct AsyncLoad {
    std::shared_ptr<SceneLoadOperation> operation;
    std::future<LoadedScene> scene;
    long long requestFrame;
  };
  struct Preparation {
    int buildIndex = -1;
    std::future<LoadedScene> scene;
  };

  const std::string& ScenePath(int buildIndex);
  void SwitchTo(int buildIndex, const SceneDocument& document);
  // Caches a prepared scene's assets and raises scenePrepared; the document is then built as is.
  void AdoptPrepared(LoadedScene& scene);

  World& world_;
  std::vector<std::string> buildList_;
  std::vector<AsyncLoad> asyncLoads_;
  std::optional<Preparation> preparation_;
  // A preparation that ended before its load was asked for, adopted already.
  std::optional<std::pair<int, LoadedScene>> prepared_;
  std::optional<double> lastPreparationMilliseconds_;
  // The crews of the last adopted preparation stopping; waited for when replaced or at the end.
  std::future<void> endingWorkers_;
  // The heap trimmed after a prepared scene's switch (glibc), on a thread of its own.
  std::future<void> handingMemoryBack_;
  std::optional<std::chrono::steady_clock::time_point> lastRequestTime_;
};

// The current world's scene manager: `engine::Scenes().LoadScene(1)`.
inline SceneManager& Scenes() { return World::Current().GetSystem<SceneManager>(); }

}  // namespace engine
