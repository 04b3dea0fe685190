// The roller variant: the always-running blade over the generated row, headless at a fixed frame
// time in its real scene, and its parts alone.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/input/scripted_input_provider.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render.h"
#include "engine/scene/scene_manager.h"
#include "tests/flow/flow_fixture.h"
#include "runner/move_forards.h"
#include "runner/rollable_generator.h"
#include "runner/rollable_objects.h"
#include "runner/roller_hud.h"
#include "runner/roller_report.h"

namespace {

using runner::MoveForards;

// Runs the roller scene headless at 60 frames a second to check cuts, steering, report line, HUD
// and cut timing, then tests the row generator and the log splitter alone in an empty world. The
// scene fixture installs a recording audio backend, a fixed screen size and a scripted input
// provider before it loads the scene, so the scene starts against them. Tests feed mouse movement
// through the script, step frames, and compare what they find with the runner's own cut count and
// speed. The parts fixture loads no scene and builds its objects in code.
class RollerSceneTest : public ::testing::Test {
 protected:
  RollerSceneTest() {
    flowtest::RegisterAllTypes();
    world.SetFixedFrameTime(1.0f / 60.0f);
    world.GetSystem<engine::AudioSystem>().UseBackend(std::make_unique<engine::RecordingAudioBackend>());
    world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize({540, 960});
    auto provider = std::make_unique<engine::ScriptedInputProvider>();
    // The raw pointer is taken before the move hands ownership to the input system; it must not be
    // used after that provider is gone.
    script = provider.get();
    world.GetSystem<engine::InputSystem>().SetProvider(std::move(provider));
    auto& scenes = world.GetSystem<engine::SceneManager>();
    scenes.SetBuildList({"scenes/roller.json"});
    scenes.LoadSceneNow(0);
    world.Frame();
    runner = world.FindObjectOfType<MoveForards>();
  }

  // Loose pieces: what the blade has cut so far.
  int PiecesOnRollerLayer() const {
    int pieces = 0;
    // Only bodies that physics moves count, so a kinematic body on the same layer is left out.
    for (const auto* body : world.FindObjectsOfType<engine::Rigidbody>())
      if (body->gameObject().layer() == engine::kRollersLayer && !body->isKinematic) ++pieces;
    return pieces;
  }

  // Declared before the world because members are destroyed in reverse order: the save data
  // outlives everything in the world.
  flowtest::TemporarySaveData saveData;
  engine::World world;
  engine::ScriptedInputProvider* script = nullptr;
  MoveForards* runner = nullptr;
};

TEST_F(RollerSceneTest, WithoutInputTheBladeRunsStraightAndSlicesEveryRollableItPasses) {
  ASSERT_NE(runner, nullptr);
  const glm::vec3 start = runner->transform().position();
  flowtest::RunFor(world, 3.0f);
  const glm::vec3 end = runner->transform().position();
  EXPECT_NEAR(end.z - start.z, runner->playerSpeed * 3.0f, 0.1f);
  EXPECT_NEAR(end.x, start.x, 1e-3f);
  // Rollables stand every 2.5 units from z = 0.3; the runner's capsule front reaches them first.
  EXPECT_GE(runner->cuts, 5);
  // Each cut must leave exactly two loose bodies, so 5 cuts give 10; a missing half, or one still
  // kinematic, breaks the equality.
  EXPECT_EQ(PiecesOnRollerLayer(), 2 * runner->cuts);
  // The halves must have lost the "Rollable" tag, because tests further down find whole logs by
  // that tag.
  for (const auto* object : world.FindObjectsOfType<runner::RollableObjects>())
    if (object->gameObject().layer() == engine::kRollersLayer) { EXPECT_EQ(object->gameObject().tag(), "Untagged"); }
}

TEST_F(RollerSceneTest, SteeringNeverLeavesTheClampedRange) {
  ASSERT_NE(runner, nullptr);
  // 0.375 * 6 = 2.25 units to either side of the centre.
  const float limit = 0.375f * 6.0f;  // the scene's track is 6 wide
  for (const float drag : {40.0f, -40.0f}) {
    // The limit is checked after every frame, so an overshoot that is corrected a frame later
    // still fails.
    for (int frame = 0; frame < 60; ++frame) {
      script->AddMouseX(drag);
      world.Frame();
      ASSERT_LE(std::abs(runner->transform().position().x), limit + 1e-4f);
    }
    // A second of dragging has to reach the edge, not just stay inside it; the absolute value lets
    // one check serve both sides.
    EXPECT_NEAR(std::abs(runner->transform().position().x), limit, 1e-4f);
  }
}

TEST_F(RollerSceneTest, TheCutPlaneLiesTwoUnitsBehindTheBladeAlongItsUpAxis) {
  ASSERT_NE(runner, nullptr);
  engine::Transform& blade = runner->blade->transform();
  for (const glm::vec3 euler : {glm::vec3(0, 0, -90), glm::vec3(0, 30, -90), glm::vec3(20, 0, 0)}) {
    // No frame runs between the turn and the reads, so both calls have to work from the blade's
    // current transform.
    blade.SetEulerAngles(euler);
    // The offset stays on the world z axis however the blade is turned, while the normal turns
    // with it. At (0, 0, -90) the up axis is +x, which gives a plane straight across a log lying
    // along x.
    EXPECT_NEAR(glm::distance(runner->CutPoint(), blade.position() + glm::vec3(0, 0, -2)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(runner->CutNormal(), blade.up()), 0.0f, 1e-5f);
  }
}

TEST_F(RollerSceneTest, TheReportLineCountsTheCutsAndFrames) {
  auto* report = world.FindObjectOfType<runner::RollerReport>();
  ASSERT_NE(report, nullptr);
  flowtest::RunFor(world, 2.0f);
  const auto line = nlohmann::json::parse(report->Line());
  EXPECT_EQ(line["mode"], "roller");
  EXPECT_EQ(line["cuts"], runner->cuts);
  // Two seconds at 60 frames a second are 120 frames; the bound leaves one to spare.
  EXPECT_GE(line["frames"].get<int>(), 119);
  // The key has to be present with a null value, since operator[] on a const json does not insert
  // a missing one.
  EXPECT_TRUE(line["figure"].is_null());
  EXPECT_TRUE(line.contains("cpu_ms_p99"));
}

class RollerPartsTest : public ::testing::Test {
 protected:
  RollerPartsTest() {
    flowtest::RegisterAllTypes();
    world.SetFixedFrameTime(1.0f / 60.0f);
  }
  // Builds a log 2 units long. The cylinder's length is its local y, which the turn about z lays
  // along world x, so a half's length later shows as its local y scale. The world owns the object,
  // and the reference holds until it is destroyed.
  engine::GameObject& Rollable(const glm::vec3& position) {
    engine::GameObject* item = world.CreateObject("Rollable");
    item->SetTag("Rollable");
    item->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::CreateCylinderMesh(0.5f, 2.0f));
    item->AddComponent<engine::MeshRenderer>();
    item->transform().SetPosition(position);
    item->transform().SetEulerAngles({0, 0, 90});  // lies along x: from x - 1 to x + 1
    return *item;
  }
  engine::World world;
};

TEST_F(RollerPartsTest, TheGeneratorLaysItsRowFromAFixedWorldStart) {
  struct Case {
    int count;
    std::size_t expected;
  };
  // A zero or negative count must give an empty row. With 3, the items stand at z 0.3, 2.3 and
  // 4.3.
  for (const Case c : {Case{3, 3}, Case{0, 0}, Case{-4, 0}}) {
    engine::GameObject* generatorObject = world.CreateObject("Generator");
    generatorObject->transform().SetPosition({7, 3, -5});  // the row ignores where the generator stands
    engine::GameObject* item = world.CreateObject("Template");
    // Far from the row, so a copy that kept the template's position would show up in the distance
    // check.
    item->transform().SetPosition({50, 50, 50});
    auto* generator = generatorObject->AddComponent<runner::RollableGenerator>();
    generator->rollableTemplate = item;
    generator->gap = 2.0f;
    generator->count = c.count;
    // The template, gap and count must be set before this frame, after which the row is expected
    // to exist.
    world.Frame();
    const auto& children = generatorObject->transform().children();
    ASSERT_EQ(children.size(), c.expected) << "count " << c.count;
    for (std::size_t i = 0; i < children.size(); ++i) {
      EXPECT_NEAR(glm::distance(children[i]->position(), glm::vec3(0, 0, 0.3f + 2.0f * static_cast<float>(i))), 0.0f, 1e-4f);
      EXPECT_NEAR(glm::distance(children[i]->up(), glm::vec3(-1, 0, 0)), 0.0f, 1e-4f);  // 90 degrees about z
    }
  }
}

TEST_F(RollerPartsTest, TheReplacementCutSplitsAtTheCutAndAtAnEdgeLeavesAZeroLengthHalf) {
  struct Case {
    float cutX;
    float leftLength, rightLength;
  };
  // Lengths are scales of the 2 unit log: a cut at 0.5 leaves 1.5 units on the left, scale 0.75,
  // centred at (0.5 - 1) / 2 = -0.25. A cut at -1 lies on the left end, so the left half has scale
  // 0.
  for (const Case c : {Case{0.5f, 0.75f, 0.25f}, Case{-1.0f, 0.0f, 1.0f}}) {
    engine::GameObject& item = Rollable({0, 1, 4});
    auto* rollable = item.AddComponent<runner::RollableObjects>();
    rollable->push = true;
    rollable->force = 3.0f;
    world.Frame();
    EXPECT_NEAR(rollable->leftX, -1.0f, 1e-4f);
    EXPECT_NEAR(rollable->rightX, 1.0f, 1e-4f);
    rollable->CutObject(c.cutX);
    engine::GameObject* left = world.Find("Left");
    engine::GameObject* right = world.Find("Right");
    ASSERT_TRUE(left && right);
    // The log is switched off rather than destroyed, so its leftX and rightX can still be read
    // below.
    EXPECT_FALSE(item.activeSelf());
    EXPECT_NEAR(left->transform().localScale().y, c.leftLength, 1e-4f) << "cut at " << c.cutX;
    EXPECT_NEAR(right->transform().localScale().y, c.rightLength, 1e-4f);
    EXPECT_NEAR(left->transform().position().x, (c.cutX + rollable->leftX) / 2.0f, 1e-4f);
    EXPECT_NEAR(right->transform().position().x, (c.cutX + rollable->rightX) / 2.0f, 1e-4f);
    EXPECT_EQ(left->layer(), engine::kRollersLayer);
    EXPECT_NE(right->GetComponent<engine::Rigidbody>(), nullptr);
    // The next case looks up "Left" and "Right" by name, so this case's halves must be gone first.
    world.Destroy(left);
    world.Destroy(right);
    world.Destroy(&item);
    world.Frame();
  }
}

}  // namespace

namespace {

// Steered to either edge of its range, the blade still cuts the logs it reaches there (they
// reach past it, so none ends at the blade as if cut already); every log still ahead of it is
// whole: as long as at the start and centred on the track.
TEST_F(RollerSceneTest, LogsAheadOfTheBladeAreWholeUntilItReachesThem) {
  ASSERT_NE(runner, nullptr);
  auto logsAhead = [&] {
    std::vector<const engine::MeshRenderer*> ahead;
    const float bladeZ = runner->blade->transform().position().z;
    for (engine::GameObject* log : world.FindGameObjectsWithTag("Rollable"))
      if (log->transform().position().z > bladeZ + 1.0f) ahead.push_back(log->GetComponent<engine::MeshRenderer>());
    return ahead;
  };
  const std::vector<const engine::MeshRenderer*> atStart = logsAhead();
  ASSERT_FALSE(atStart.empty());
  // Copied before any frame runs, as the renderers in atStart may belong to logs that are cut
  // later.
  const engine::Bounds whole = atStart.front()->bounds();
  for (float steer : {-1.0f, 1.0f}) {
    // 150 frames are 2.5 seconds of steady drag; the second pass starts from where the first one
    // ended.
    for (int i = 0; i < 150; ++i) {
      script->AddMouseX(steer);
      world.Frame();
    }
    const int cuts = runner->cuts;
    EXPECT_GE(cuts, 3) << "the blade at the edge of its range still cuts the logs it passes";
    int checked = 0;
    for (const engine::MeshRenderer* log : logsAhead()) {
      const engine::Bounds bounds = log->bounds();
      EXPECT_NEAR(bounds.center.x, whole.center.x, 1e-3f) << log->gameObject().name() << " at z " << bounds.center.z;
      EXPECT_NEAR(bounds.extents.x, whole.extents.x, 1e-3f) << log->gameObject().name() << " at z " << bounds.center.z;
      if (++checked == 5) break;
    }
    // Without this, a pass with no logs left ahead would succeed having compared nothing.
    EXPECT_EQ(checked, 5);
  }
}

}  // namespace

namespace {

// The log splits in the frame the front of the blade meets it, not once the blade is through.
TEST_F(RollerSceneTest, ALogIsCutAsTheBladeMeetsIt) {
  ASSERT_NE(runner, nullptr);
  const auto* blade = runner->blade->GetComponent<engine::MeshRenderer>();
  const auto logs = world.FindGameObjectsWithTag("Rollable");
  ASSERT_FALSE(logs.empty());
  float firstFront = 1e9f;
  for (const engine::GameObject* log : logs) {
    const engine::Bounds bounds = log->GetComponent<engine::MeshRenderer>()->bounds();
    // Takes the smallest z over all logs, so the order in which they are found does not matter.
    firstFront = std::min(firstFront, bounds.min().z);
  }
  float tipBefore = blade->bounds().max().z;
  // The limit of 300 frames, 5 seconds, ends the loop if no log is ever cut; the assertion after
  // it then fails.
  for (int i = 0; i < 300 && runner->cuts == 0; ++i) {
    // Read before each frame, so after the loop it holds where the tip stood just before the cut.
    tipBefore = blade->bounds().max().z;
    world.Frame();
  }
  ASSERT_EQ(runner->cuts, 1);
  const float step = runner->playerSpeed / 60.0f;
  // Together the two bounds pin the cut to the moment of contact. With a step of 0.1 and a log
  // front at 3, the tip must be short of 3.1 before the cutting frame and past 2.8 after it.
  EXPECT_LT(tipBefore, firstFront + step) << "the blade was already into the log before it split";
  EXPECT_GT(blade->bounds().max().z, firstFront - 2.0f * step) << "the log split before the blade reached it";
}

}  // namespace

namespace {

// The HUD counts the logs cut and the metres run; the steering hint stays until the first drag.
TEST_F(RollerSceneTest, TheHudCountsLogsAndMetresAndTheHintGoesAtTheFirstDrag) {
  ASSERT_NE(runner, nullptr);
  auto* hud = world.FindObjectOfType<runner::RollerHud>();
  ASSERT_TRUE(hud && hud->cutsText && hud->distanceText && hud->hint);
  flowtest::RunFor(world, 2.0f);
  EXPECT_TRUE(hud->hint->activeInHierarchy()) << "running straight is no drag";
  EXPECT_GT(runner->cuts, 0);
  EXPECT_EQ(hud->cutsText->text, runner::RollerHud::CutsLine(runner->cuts));
  // Ten metres in 2 seconds rests on a scene speed of about 5 units a second, so a change of speed
  // there needs a new text here.
  EXPECT_EQ(hud->distanceText->text, "10 m");
  script->AddMouseX(0.5f);
  world.Frame();
  EXPECT_FALSE(hud->hint->activeInHierarchy());
  flowtest::RunFor(world, 1.0f);
  EXPECT_FALSE(hud->hint->activeInHierarchy()) << "gone for good";
  // The check above builds its expected text with CutsLine itself; these literals pin the wording,
  // singular and plural.
  EXPECT_EQ(runner::RollerHud::CutsLine(1), "1 LOG CUT");
  EXPECT_EQ(runner::RollerHud::CutsLine(7), "7 LOGS CUT");
}

}  // namespace
