// The game's own play scene, headless, with the runner held at one edge of the track all level:
// the figure on its pole beside the runner stays inside the view halfway to the check gate, at
// the gate and while the camera turns to it after the gate, on a tall phone and on the desktop.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "building/build_manager.h"
#include "engine/app/application.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_provider.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "tests/presentation/presentation_scene.h"
#include "runner/character_logic.h"

namespace presentationtest {
namespace {

// Gives the test a save folder of its own, with the process id in the name to keep parallel runs
// apart. The settings store belongs to the whole process, so it is closed on entry, to drop what
// an earlier test left open, and again before the folder is deleted.
struct SavedData {
  SavedData() {
    engine::Prefs::Close();
    folder = std::filesystem::temp_directory_path() / ("slicerun-framing-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  ~SavedData() {
    engine::Prefs::Close();
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
};

// The viewport box (x and y from 0 to 1) of every corner of the figure's render box.
struct ViewBox {
  // The box starts inside out, so the first corner replaces all four limits and later corners can
  // only widen it.
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
  bool Inside() const { return left >= 0.0f && right <= 1.0f && bottom >= 0.0f && top <= 1.0f; }
  std::string Text() const {
    return "x " + std::to_string(left) + ".." + std::to_string(right) + ", y " + std::to_string(bottom) + ".." + std::to_string(top);
  }
};

// Projects the eight corners of the renderer's world box and keeps their extremes. The box is at
// least as large as the figure, so the check is stricter than testing the visible shape.
ViewBox FigureInView(const engine::Camera& camera, const building::BuildManager& builder) {
  const auto* renderer = builder.target ? builder.target->GetComponentInChildren<engine::MeshRenderer>() : nullptr;
  ViewBox box;
  if (!renderer) return box;
  const engine::Bounds bounds = renderer->bounds();
  for (int corner = 0; corner < 8; ++corner) {
    // Each bit of the corner number picks the sign for one axis: corner 5 is binary 101 and gives
    // (1, -1, 1).
    const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
    const glm::vec3 viewport = camera.WorldToViewportPoint(bounds.center + sign * bounds.extents);
    box.left = std::min(box.left, viewport.x);
    box.right = std::max(box.right, viewport.x);
    box.bottom = std::min(box.bottom, viewport.y);
    box.top = std::max(box.top, viewport.y);
  }
  return box;
}

TEST(FigureInView, StaysInsideTheViewWithTheRunnerHeldAtEitherEdge) {
  RegisterAllTypes();
  SavedData saved;
  struct Case {
    const char* screen;
    glm::ivec2 size;
    float steer;  // "Mouse X" every frame: far more than the edge needs, so the runner stays there
  };
  const Case cases[] = {
      {"tall phone, right edge", {443, 960}, 3.0f},
      {"tall phone, left edge", {443, 960}, -3.0f},
      {"desktop, right edge", {540, 960}, 3.0f},
      {"desktop, left edge", {540, 960}, -3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    // The store stays open between cases, so it is closed before its folder goes. Each case then
    // starts with no saved progress from the one before.
    engine::Prefs::Close();
    std::filesystem::remove_all(saved.folder / "data");
    engine::Application application(engine::ParseCommandLine({"--headless", "--data-dir", (saved.folder / "data").string()}));
    engine::World& world = application.world();
    // A constant step makes the frame counts below stand for the same simulated time on a machine
    // of any speed.
    world.SetFixedFrameTime(1.0f / 60.0f);
    world.GetSystem<engine::AudioSystem>().UseBackend(std::make_unique<engine::RecordingAudioBackend>());
    world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize(c.size);
    auto provider = std::make_unique<engine::ScriptedInputProvider>();
    // Taken before the pointer is moved away, so the test can go on feeding input to the provider
    // that the input system now owns.
    engine::ScriptedInputProvider& finger = *provider;
    world.GetSystem<engine::InputSystem>().SetProvider(std::move(provider));
    auto& scenes = world.GetSystem<engine::SceneManager>();
    scenes.LoadBuildList();
    scenes.LoadSceneNow(1);

    auto* gm = world.FindObjectOfType<flow::GameManager>();
    auto* runner = world.FindObjectOfType<runner::CharacterLogic>();
    auto* builder = world.FindObjectOfType<building::BuildManager>();
    ASSERT_TRUE(gm && runner && builder);
    for (int i = 0; i < 120 && !gm->started; ++i) world.Frame();
    engine::GameObject* gate = world.FindWithTag("CompleteCheckTrigger");
    ASSERT_TRUE(gate);
    const float gateZ = gate->transform().position().z;
    const float startZ = runner->transform().position().z;

    // Input is fed anew before every frame. The steering keeps pressing towards the edge, so the
    // runner cannot drift back to the middle.
    auto frameHeld = [&] {
      finger.HoldTouch({static_cast<float>(c.size.x) * 0.5f, 300.0f});
      finger.AddMouseX(c.steer);
      world.Frame();
    };
    // The fatal check leaves only this lambda, so the test itself carries on to the next moment.
    // The camera is looked up at each call and not kept from an earlier one.
    auto expectInView = [&](const char* moment) {
      const engine::Camera* camera = engine::Camera::main();
      ASSERT_TRUE(camera);
      const ViewBox box = FigureInView(*camera, *builder);
      EXPECT_TRUE(box.Inside()) << moment << ": the figure's box spans " << box.Text() << " with the runner at x "
                                << runner->transform().position().x;
    };

    // Halfway is measured from where the runner started, not from z 0. The cap of 3000 frames is
    // 50 simulated seconds.
    for (int i = 0; i < 3000 && runner->transform().position().z < (startZ + gateZ) * 0.5f; ++i) frameHeld();
    // Shows that the steering really took the runner far off centre, without which the view checks
    // would say little about the edges. The absolute value serves both the left and the right
    // cases.
    EXPECT_GT(std::abs(runner->transform().position().x), 2.0f) << "the runner is held at the edge";
    expectInView("halfway to the check gate");
    // Stops half a unit short of the gate, or as soon as the level is over, so the check is made
    // before the camera's turn has run its course.
    for (int i = 0; i < 3000 && !gm->gameOver && runner->transform().position().z < gateZ - 0.5f; ++i) frameHeld();
    expectInView("at the check gate");
    // Ninety frames are 1.5 simulated seconds for the camera to turn, with the touch and the
    // steering still held.
    for (int i = 0; i < 90; ++i) frameHeld();
    expectInView("after the check gate");
  }
}

}  // namespace
}  // namespace presentationtest
