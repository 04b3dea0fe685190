// The HUD as laid out while the bot plays the real scenes, at a 9:16 phone, a 9:19.5 phone and a
// wide desktop window (a developer's run, with the developer controls): in every frame, the rectangles of the texts and buttons that show (as the
// UI lays them out, not as pixels) overlap none of the others and lie inside the screen. Each run
// holds a failure screen too (the probe fails the first level part way), then the bot's retry and
// its win. Each overlap or overflow is reported once with the objects' paths.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/render/render.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "flow/game_manager.h"
#include "options/game_options.h"
#include "tests/flow/flow_fixture.h"

namespace {

std::string PathOf(const engine::GameObject& object) {
  std::string path = object.name();
  for (const engine::Transform* parent = object.transform().parent(); parent; parent = parent->parent())
    path = parent->gameObject().name() + "/" + path;
  return path;
}

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
  constexpr float kTouching = 0.5f;  // rectangles that share an edge do not overlap
  return a.min.x + kTouching < b.max.x && b.min.x + kTouching < a.max.x && a.min.y + kTouching < b.max.y &&
         b.min.y + kTouching < a.max.y;
}

// Looks at the layout once a frame, after every update, and keeps one line per kind of fault.
class HudLayoutProbe : public engine::Component {
 public:
  std::set<std::string> faults;
  long long framesLooked = 0;
  std::string failRemark;  // the remark of the one failure the probe brings about
  int playingFrames = 0;

  void LateUpdate() override {
    flow::GameManager* game = world().FindObjectOfType<flow::GameManager>();
    if (game && game->started && !game->gameOver && !failRemark.empty() && ++playingFrames == kFailAfterFrames)
      game->GameFailed(failRemark);
    engine::UISystem& ui = engine::UI();
    ui.Layout();
    ui.CollectWritten(written_);
    ++framesLooked;
    const engine::UiRect screen = ui.ScreenCanvasRect();
    for (std::size_t i = 0; i < written_.size(); ++i) {
      const engine::UiRect& rect = written_[i].canvasRect;
      if (rect.min.x < screen.min.x - 0.5f || rect.min.y < screen.min.y - 0.5f || rect.max.x > screen.max.x + 0.5f ||
          rect.max.y > screen.max.y + 0.5f)
        faults.insert("outside the screen: " + PathOf(*written_[i].object));
      for (std::size_t j = i + 1; j < written_.size(); ++j)
        if (Overlap(rect, written_[j].canvasRect))
          faults.insert("overlap: " + PathOf(*written_[i].object) + " and " + PathOf(*written_[j].object));
    }
  }

 private:
  static constexpr int kFailAfterFrames = 240;
  std::vector<engine::WrittenRect> written_;
};

struct PlayedMode {
  const char* mode;
  const char* levels;
  const char* frames;      // the run's limit: the roller's run has no end of its own
  const char* failRemark;  // "": the probe fails nothing
};

struct Screen {
  const char* name;
  glm::ivec2 size;
  bool dev;  // a developer's run (--dev): the DEV, TUNE and TUNE 2 buttons and the frame counter too
};

TEST(HudLayout, WrittenThingsNeverOverlapAndStayOnScreenAtEveryAspect) {
  flowtest::RegisterAllTypes();
  engine::TypeRegistry::Global().Register<HudLayoutProbe>("HudLayoutProbe");
  const PlayedMode runs[] = {
      {"runner", "2", "12000", "INCOMPLETE"}, {"ballsort", "2", "12000", "WRONG SIDE"}, {"roller", "1", "1800", ""}};
  const Screen screens[] = {{"9:16", {540, 960}, false}, {"9:19.5", {443, 960}, false}, {"wide --dev", {1280, 720}, true}};
  for (const PlayedMode& run : runs)
    for (const Screen& screen : screens) {
      const std::string label = std::string(run.mode) + " at " + screen.name;
      flowtest::TemporarySaveData saveData;
      std::vector<std::string> arguments = {"--headless", "--autoplay", "--mode", run.mode, "--levels", run.levels,
                                            "--seed",     "3",          "--frames", run.frames};
      if (screen.dev) arguments.push_back("--dev");
      const options::ProgramOptions options = options::ParseProgramCommandLine(arguments);
      options::ScopedGameOptions game(options.game);
      engine::Application application(options.engine);
      engine::World& world = application.world();
      world.GetSystem<engine::AudioSystem>().UseBackend(std::make_unique<engine::RecordingAudioBackend>());
      world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize(screen.size);
      auto& scenes = world.GetSystem<engine::SceneManager>();
      scenes.LoadBuildList();
      scenes.LoadSceneNow(0);
      engine::GameObject* probeObject = world.CreateObject("HudLayoutProbe");
      world.DontDestroyOnLoad(probeObject);
      auto* probe = probeObject->AddComponent<HudLayoutProbe>();
      probe->failRemark = run.failRemark;
      EXPECT_EQ(application.Run(), 0) << label;
      EXPECT_GT(probe->framesLooked, 240) << label << " ended after " << probe->framesLooked << " frames";
      for (const std::string& fault : probe->faults) ADD_FAILURE() << label << ": " << fault;
    }
}

}  // namespace
