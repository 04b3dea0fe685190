#include "engine/scene/scene_manager.h"

#include <chrono>
#include <thread>

#include "scene_fixture.h"

namespace scenetest {
namespace {

using engine::GameObject;
using engine::Handle;

// The shared-service pattern: the first instance publishes itself and survives scene loads; a
// later one (from a reloaded scene) destroys its own object in Awake.
struct Service : engine::Component {
  static inline Handle<Service> Instance;
  static inline int starts = 0;
  void Awake() override {
    if (Instance && Instance.get() != this) {
      engine::Destroy(&gameObject());
      return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(&gameObject());
  }
  void Start() override { ++starts; }
};

// Starts a background load of scene 1 and polls it every frame, as a boot scene does.
struct AsyncLoader : engine::Component {
  static inline std::shared_ptr<engine::SceneLoadOperation> operation;
  static inline long long requestFrame = 0;
  static inline long long lastPolledFrame = 0;
  void Start() override {
    operation = engine::Scenes().LoadSceneAsync(1);
    requestFrame = engine::GetTime().frameCount;
  }
  void Update() override {
    if (!operation->isDone()) lastPolledFrame = engine::GetTime().frameCount;
  }
};

class Scenes : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    static bool registered = false;
    if (!registered) {
      registered = true;
      engine::TypeRegistry::Global().Register<Service>("Service");
      engine::TypeRegistry::Global().Register<AsyncLoader>("AsyncLoader");
    }
    Service::Instance = nullptr;
    Service::starts = 0;
    AsyncLoader::operation = nullptr;
    WriteFile("scenes/boot.json", R"({"objects": [{"name": "Boot", "components": [{"type": "AsyncLoader"}]},
                                                  {"name": "Audio", "components": [{"type": "Service"}]}]})");
    WriteFile("scenes/play.json", R"({"objects": [{"name": "Audio", "components": [{"type": "Service"}]},
                                                  {"name": "Level", "components": [{"type": "Probe"}]}]})");
    WriteFile("scenes/build.json", R"({"scenes": ["scenes/boot.json", "scenes/play.json", "scenes/broken.json"]})");
    WriteFile("scenes/broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    manager().LoadBuildList();
  }
  engine::SceneManager& manager() { return world().GetSystem<engine::SceneManager>(); }
};

TEST_F(Scenes, ReloadAtTheEndOfTheFrameKeepsTheFirstServiceAndDropsItsDuplicate) {
  manager().LoadSceneNow(1);
  world().Frame();
  Handle<Service> first = Service::Instance;
  Handle<GameObject> level = world().Find("Level");
  ASSERT_TRUE(first && level);

  manager().LoadScene(1);
  EXPECT_TRUE(level) << "nothing changes before the end of the frame";
  world().Frame();
  EXPECT_FALSE(level) << "the old scene's objects are gone";
  ASSERT_NE(world().Find("Level"), nullptr) << "the scene is loaded anew";
  EXPECT_EQ(manager().activeSceneIndex(), 1);
  EXPECT_EQ(Service::Instance.get(), first.get());
  EXPECT_EQ(world().FindObjectsOfType<Service>().size(), 1u) << "the duplicate is freed in the switching frame";

  manager().LoadScene(1);
  world().Frames(2);
  EXPECT_EQ(world().FindObjectsOfType<Service>().size(), 1u);
  EXPECT_EQ(Service::starts, 1) << "duplicates never start";
  EXPECT_EQ(first->gameObject().scene(), engine::kKeptAcrossLoads);
}

TEST_F(Scenes, BackgroundLoadCompletesInALaterFrameAndRaisesItsEventOnce) {
  manager().LoadSceneNow(0);
  world().Frame();  // Start of the loader asks for scene 1
  ASSERT_NE(AsyncLoader::operation, nullptr);
  auto operation = AsyncLoader::operation;
  int completions = 0;
  operation->completed.Subscribe([&] { ++completions; });
  EXPECT_FALSE(operation->isDone()) << "never done in the frame of the request";
  EXPECT_NE(world().Find("Boot"), nullptr);
  EXPECT_EQ(manager().activeSceneIndex(), 0);

  world().Frame();
  EXPECT_TRUE(operation->isDone());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(manager().activeSceneIndex(), 1);
  EXPECT_EQ(world().Find("Boot"), nullptr);
  EXPECT_NE(world().Find("Level"), nullptr);
  EXPECT_EQ(AsyncLoader::lastPolledFrame, AsyncLoader::requestFrame + 1) << "the loader saw it pending for one frame";
  EXPECT_EQ(world().FindObjectsOfType<Service>().size(), 1u) << "the boot scene's service carried over";
  world().Frame();
  EXPECT_EQ(completions, 1);
}

// Runs frames until the preparation under way has handed its files over (it reads on threads of
// its own); false if it has not within a few seconds.
bool FramesUntilPrepared(engine::World& world, const int& raised) {
  for (int frame = 0; frame < 400 && raised == 0; ++frame) {
    world.Frame();
    if (raised == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return raised > 0;
}

// A scene prepared ahead is built from what was read then (its prefab files too), and its
// background load still switches in the frame after the request, whether the preparation ended
// before the request or is still under way.
TEST_F(Scenes, APreparedSceneBuildsFromWhatWasReadAheadAndSwitchesInTheNextFrame) {
  WriteFile("prefabs/part.json", R"({"name": "Part", "components": [{"type": "Probe", "fields": {"count": 1}}]})");
  WriteFile("scenes/play.json", R"({"objects": [{"name": "Audio", "components": [{"type": "Service"}]},
      {"name": "Level", "components": [{"type": "Probe", "fields": {"pieceTemplate": {"prefab": "prefabs/part.json"},
                                                                    "sound": {"asset": "sounds/hit.wav"}}}]}]})");
  int raised = 0;
  std::vector<std::string> paths;
  manager().scenePrepared.Subscribe([&](const std::vector<std::string>& assets) {
    ++raised;
    paths = assets;
  });
  manager().PrepareScene(1);
  manager().PrepareScene(1);  // the same scene again: nothing more is read
  ASSERT_TRUE(FramesUntilPrepared(world(), raised));
  EXPECT_EQ(paths, std::vector<std::string>{"sounds/hit.wav"});
  WriteFile("prefabs/part.json", R"({"name": "Part", "components": [{"type": "Probe", "fields": {"count": 2}}]})");

  manager().LoadSceneNow(0);
  world().Frame();  // the loader's Start asks for scene 1
  ASSERT_NE(AsyncLoader::operation, nullptr);
  world().Frame();
  ASSERT_TRUE(AsyncLoader::operation->isDone());
  EXPECT_EQ(AsyncLoader::lastPolledFrame, AsyncLoader::requestFrame + 1) << "the frame after the request, as without";
  EXPECT_EQ(raised, 1);
  GameObject* level = world().Find("Level");
  ASSERT_NE(level, nullptr);
  GameObject* part = level->GetComponent<Probe>()->pieceTemplate.get();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetComponent<Probe>()->count, 1) << "the prefab is built from the text read ahead";

  // Asked for while the preparation may still be reading: the switch waits for it in that frame.
  AsyncLoader::operation = nullptr;
  manager().LoadSceneNow(0);
  manager().PrepareScene(1);
  world().Frame();
  ASSERT_NE(AsyncLoader::operation, nullptr);
  world().Frame();
  EXPECT_TRUE(AsyncLoader::operation->isDone());
  EXPECT_EQ(AsyncLoader::lastPolledFrame, AsyncLoader::requestFrame + 1);
  EXPECT_EQ(manager().activeSceneIndex(), 1);
  EXPECT_NE(world().Find("Level"), nullptr);
  EXPECT_EQ(raised, 2);
}

// A file that cannot be read ahead is left to the load, which says what is wrong in its frame.
TEST_F(Scenes, APreparationOfABadFileLeavesTheErrorToTheLoad) {
  WriteFile("scenes/build.json", R"({"scenes": ["scenes/boot.json", "scenes/play.json", "scenes/cut.json"]})");
  WriteFile("scenes/cut.json", R"({"objects": [)");
  manager().LoadBuildList();
  manager().LoadSceneNow(1);
  int raised = 0;
  manager().scenePrepared.Subscribe([&](const std::vector<std::string>&) { ++raised; });
  manager().PrepareScene(2);
  for (int frame = 0; frame < 20; ++frame) {
    world().Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(manager().activeSceneIndex(), 1) << "preparing never switches";
  manager().LoadSceneAsync(2);
  try {
    world().Frame();
    FAIL() << "a scene file cut short switched silently";
  } catch (const engine::SceneError& error) {
    EXPECT_EQ(error.file(), "scenes/cut.json");
    EXPECT_NE(std::string(error.what()).find("not valid JSON"), std::string::npos) << error.what();
  }
}

TEST_F(Scenes, BadIndicesAndBadFilesAreClearErrors) {
  EXPECT_THROW(manager().LoadScene(3), std::out_of_range);
  EXPECT_THROW(manager().LoadSceneAsync(-1), std::out_of_range);

  manager().LoadSceneNow(1);
  manager().LoadScene(2);
  try {
    world().Frame();
    FAIL() << "a broken scene file switched silently";
  } catch (const engine::SceneError& error) {
    EXPECT_EQ(error.file(), "scenes/broken.json");
    EXPECT_EQ(error.objectPath(), "X");
  }

  WriteFile("scenes/build.json", R"({"scenes": ["scenes/boot.json", 3]})");
  try {
    manager().LoadBuildList();
    FAIL() << "a malformed build list was accepted";
  } catch (const engine::SceneError& error) {
    EXPECT_EQ(error.field(), "scenes[1]");
  }
}

}  // namespace
}  // namespace scenetest
