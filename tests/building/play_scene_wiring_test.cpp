// The play scene's builder, pole and multiplier zone as they are wired together, headless: every
// level template of the scene has its zone marker past its check gate, the track reaches the zone
// of every level, the victory spin turns the runner but not the pole beside it, and the score
// kept across scene loads shows only in the runner's scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "building/multiplier_generator.h"
#include "building/score_manager.h"
#include "building/track_fitter.h"
#include "engine/audio/audio.h"
#include "engine/input/scripted_input_provider.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "flow/game_manager.h"
#include "play/level_setter.h"
#include "runner/character_logic.h"
#include "items/tags.h"
#include "tests/flow/flow_fixture.h"

namespace {

// Loads the real play scene for every test and runs one frame, so the tests begin with a level in
// place and its zone already made.
class PlaySceneWiring : public ::testing::Test {
 protected:
  PlaySceneWiring() {
    flowtest::RegisterAllTypes();
    world.SetFixedFrameTime(1.0f / 60.0f);
    // Sound and input are replaced before the scene loads, so nothing in it starts out on a real
    // device.
    world.GetSystem<engine::AudioSystem>().UseBackend(std::make_unique<engine::RecordingAudioBackend>());
    world.GetSystem<engine::InputSystem>().SetProvider(std::make_unique<engine::ScriptedInputProvider>());
    // The position in this list is the index passed to LoadSceneNow: 1 is the play scene and 2 the
    // ball-sorting one.
    world.GetSystem<engine::SceneManager>().SetBuildList({"scenes/boot.json", "scenes/play.json", "scenes/ballsort.json"});
    world.GetSystem<engine::SceneManager>().LoadSceneNow(1);
    world.Frame();  // the first level starts
  }
  template <typename T>
  T& Find() {
    T* found = world.FindObjectOfType<T>();
    // Throwing ends the test with a clear message and lets callers use the result as a reference
    // without a null check.
    if (!found) throw std::runtime_error("the play scene has no such component");
    return *found;
  }
  // The world z range of what the level copy holds, the fall catch left out.
  static void Extent(const engine::Transform& t, float& low, float& high) {
    // Widens low and high, which the caller must have set beforehand. It measures object
    // positions, not the size of their meshes or colliders.
    for (engine::Transform* child : t.children()) {
      // Skipping here leaves out everything below the fall catch as well, since the recursion
      // comes later in the loop.
      if (child->gameObject().CompareTag(items::tags::kFallBottom)) continue;
      low = std::min(low, child->position().z);
      high = std::max(high, child->position().z);
      Extent(*child, low, high);
    }
  }

  // Declared before the world, so it is in place before any component loads and is removed after
  // the last one is gone.
  flowtest::TemporarySaveData saveData;
  engine::World world;
};

TEST_F(PlaySceneWiring, EveryLevelHasItsZonePastTheGateAndTheTrackReachesIt) {
  auto& gm = Find<flow::GameManager>();
  auto& setter = Find<play::LevelSetter>();
  auto& generator = Find<building::MultiplierGenerator>();
  auto& fitter = Find<building::TrackFitter>();
  // One pass for each entry in the list, plus one. Three entries make four passes, the first on
  // the level that the fixture started.
  const std::size_t templates = 1 + setter.levels.size();
  ASSERT_FALSE(fitter.parts.empty());
  for (std::size_t i = 0; i < templates; ++i) {
    SCOPED_TRACE("level " + std::to_string(gm.currentLevel));
    ASSERT_TRUE(setter.level);
    engine::Transform* marker = setter.level->transform().Find(generator.zoneMarkerName);
    ASSERT_NE(marker, nullptr) << "no \"" << generator.zoneMarkerName << "\" in the level";
    EXPECT_FLOAT_EQ(generator.distance, marker->position().z) << "the zone starts at the marker";

    // Both ends start at the marker, so high can only stay there or grow. Equality below then
    // means that no object is placed past it.
    float low = marker->position().z, high = low;
    Extent(setter.level->transform(), low, high);
    EXPECT_FLOAT_EQ(high, marker->position().z) << "nothing of the level lies in the zone";
    bool gateBeforeZone = false;
    for (engine::GameObject* gate : world.FindGameObjectsWithTag(items::tags::kCompleteCheckTrigger))
      gateBeforeZone = gateBeforeZone || gate->transform().position().z < marker->position().z;
    EXPECT_TRUE(gateBeforeZone) << "the check gate comes before the zone";

    // The whole zone, end unit included, lies over the level's fall catch.
    const float zoneEnd = marker->position().z + (generator.count - 1) * generator.unitWidth + generator.lastTileLength + 4.0f;
    // One catcher has to span the entire stretch alone; two that each cover half don't pass. For a
    // marker at 60 and five units of 8 with a last tile of 25, it must reach z 121.
    bool caught = false;
    for (engine::GameObject* catcher : world.FindGameObjectsWithTag(items::tags::kFallBottom)) {
      const engine::Bounds box = catcher->GetComponent<engine::Collider>()->bounds();
      caught = caught || (box.min().z <= fitter.startZ && box.max().z >= zoneEnd);
    }
    EXPECT_TRUE(caught) << "a fall anywhere from the track's start to the zone's end is caught";

    for (const engine::ObjectRef& part : fitter.parts) {
      ASSERT_TRUE(part);
      const engine::Transform& t = part->transform();
      // Parts are scaled about their middle, so the ends are half the z scale away: a part at z 50
      // with scale 100 runs from 0 to 100.
      EXPECT_NEAR(t.position().z + t.localScale().z / 2, marker->position().z, 1e-3f) << part->name() << " ends at the zone";
      EXPECT_NEAR(t.position().z - t.localScale().z / 2, fitter.startZ, 1e-3f) << part->name() << " starts at the start";
    }
    // The frame lets the next level start, so that its marker, zone and fitted track are in place
    // for the following pass.
    gm.JumpNextLevel();
    world.Frame();
  }
}

TEST_F(PlaySceneWiring, TheTrackFitterRefusesAZoneBeforeTheTrackStarts) {
  auto& fitter = Find<building::TrackFitter>();
  try {
    // A zone exactly at the start would leave a track of length zero, the boundary case that
    // already has to be refused.
    fitter.Fit(fitter.startZ);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("multiplier zone starts at z"), std::string::npos) << error.what();
  }
}

TEST_F(PlaySceneWiring, TheVictorySpinTurnsTheRunnerButNotThePoleBesideIt) {
  auto& runner = Find<runner::CharacterLogic>();
  engine::GameObject* pole = world.FindWithTag(items::tags::kPole);
  ASSERT_NE(pole, nullptr);
  // Pole -> PoleHolder (raised by the second leg) -> PoleAnchor, a child of the runner.
  ASSERT_TRUE(pole->transform().parent() && pole->transform().parent()->parent());
  engine::Transform& anchor = *pole->transform().parent()->parent();
  ASSERT_EQ(anchor.parent(), &runner.transform());
  // A difference in world space. If the anchor turned with its parent, this vector would swing
  // around the runner and the distance check at the end would fail.
  const glm::vec3 offset = anchor.position() - runner.transform().position();
  const glm::quat upright = anchor.rotation();
  // The runner is moved after the offset is taken, so a pole that merely stayed put in the world
  // would fail too.
  runner.transform().SetPosition(runner.transform().position() + glm::vec3(0.5f, 0.0f, 20.0f));
  Find<flow::GameManager>().GameWon();
  // 45 frames are 0.75 seconds, time enough for the spin to show.
  world.Frames(45);
  EXPECT_TRUE(runner.rotate);
  // A quaternion and its negative are the same rotation, hence abs. Below 0.99 means more than
  // about 16 degrees away from no rotation.
  EXPECT_LT(std::abs(glm::dot(runner.transform().rotation(), glm::quat(1, 0, 0, 0))), 0.99f) << "the runner turned";
  // Above 0.9999 allows the anchor a change of less than about 1.7 degrees.
  EXPECT_GT(std::abs(glm::dot(anchor.rotation(), upright)), 0.9999f) << "the pole did not";
  const glm::vec3 now = anchor.position() - runner.transform().position();
  EXPECT_NEAR(glm::distance(now, offset), 0.0f, 1e-4f) << "it stays beside the runner";
}

TEST_F(PlaySceneWiring, TheKeptScoreShowsInTheRunnersSceneOnly) {
  // A handle reads as empty once its object is destroyed, so the later checks can tell a surviving
  // keeper from a lost one.
  const engine::Handle<building::ScoreManager> kept = building::ScoreManager::Instance;
  ASSERT_TRUE(kept && kept->canvas);
  EXPECT_TRUE(kept->canvas->enabled());
  auto& scenes = world.GetSystem<engine::SceneManager>();
  scenes.LoadSceneNow(2);  // the ball-sorting mode: no score keeper of its own
  world.Frame();
  ASSERT_TRUE(kept) << "the score keeper stays across scene loads";
  EXPECT_FALSE(kept->canvas->enabled()) << "the runner's score and total are not drawn over another mode";
  scenes.LoadSceneNow(1);
  // The play scene is loaded a second time here, so these frames also give a duplicate keeper the
  // chance to appear and take over.
  world.Frames(2);
  ASSERT_TRUE(kept);
  // The instance must still be the first keeper, as a replacement would not be the one holding the
  // kept score.
  EXPECT_EQ(building::ScoreManager::Instance.get(), kept.get());
  EXPECT_TRUE(kept->canvas->enabled());
}

}  // namespace
