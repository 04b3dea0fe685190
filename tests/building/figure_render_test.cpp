// The builder's test scene drawn through the GL backend into an offscreen window: the clip
// shader hides the sunk figure completely (and its shadow) and reveals more of it with every
// piece. With SLICERUN_FIGURE_SHOTS set to a folder the frames are also written there as PNGs.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "building/build_manager.h"
#include "engine/audio/audio.h"
#include "engine/input/scripted_input_provider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render.h"
#include "engine/scene/scene_manager.h"
#include "engine/window/window.h"
#include "tests/flow/flow_fixture.h"

namespace {

class FigureRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    flowtest::RegisterAllTypes();
    window = std::make_unique<engine::Window>(engine::WindowOptions{270, 480, "figure test", false, false});
    world = std::make_unique<engine::World>();
    world->SetFixedFrameTime(1.0f / 60.0f);
    render = &world->GetSystem<engine::RenderSystem>();
    render->UseWindow(window.get());
    world->GetSystem<engine::AudioSystem>().UseBackend(std::make_unique<engine::RecordingAudioBackend>());
    world->GetSystem<engine::InputSystem>().SetProvider(std::make_unique<engine::ScriptedInputProvider>());
    auto& scenes = world->GetSystem<engine::SceneManager>();
    scenes.SetBuildList({"scenes/build_test.json"});
    scenes.LoadSceneNow(0);
    world->Frame();
    builder = world->FindObjectOfType<building::BuildManager>();
    ASSERT_NE(builder, nullptr);
  }
  void TearDown() override {
    world.reset();  // GL objects go while the context lives
    window.reset();
  }

  // Lets the effects of earlier pieces run out, then draws a frame and reads it back.
  std::vector<std::uint8_t> Shot(const std::string& name) {
    world->Frames(60);
    if (const char* folder = std::getenv("SLICERUN_FIGURE_SHOTS")) render->RequestScreenshot(std::string(folder) + "/" + name + ".png");
    world->Frame();
    glm::ivec2 size;
    return render->ReadPixels(size);
  }
  // Pixels that differ clearly between two frames.
  static int Changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int changed = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
      int difference = 0;
      for (int c = 0; c < 3; ++c) difference = std::max(difference, std::abs(int(a[i + c]) - int(b[i + c])));
      changed += difference > 24 ? 1 : 0;
    }
    return changed;
  }

  flowtest::TemporarySaveData saveData;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::World> world;
  engine::RenderSystem* render = nullptr;
  building::BuildManager* builder = nullptr;
};

TEST_F(FigureRenderTest, TheSunkFigureIsHiddenAndEachPieceShowsMoreOfIt) {
  const auto sunk = Shot("0_sunk");
  auto* figure = builder->target->GetComponentInChildren<engine::MeshRenderer>();
  figure->SetEnabled(false);
  const auto without = Shot("0_without");
  figure->SetEnabled(true);
  EXPECT_LE(Changed(sunk, without), 4);

  const int half = builder->count / 2;
  for (int i = 0; i < half; ++i) builder->BuildOnce();
  const auto halfBuilt = Shot("1_half");
  for (int i = half; i < builder->count; ++i) builder->BuildOnce();
  const auto whole = Shot("2_whole");
  const int halfPixels = Changed(halfBuilt, without);
  const int wholePixels = Changed(whole, without);
  EXPECT_GT(halfPixels, 300);
  EXPECT_GT(wholePixels, halfPixels * 3 / 2);
  for (int i = 0; i < 4; ++i) builder->BuildOnce();  // the second leg lifts it higher
  Shot("3_leg");
}

}  // namespace
