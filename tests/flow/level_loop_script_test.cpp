// The level loader: which template a level gets, the holder it is placed under, what the game
// controller is told, and what is stored at a pause.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "flow/game_manager.h"
#include "flow/level_loop_script.h"
#include "flow_fixture.h"

namespace {

using flow::GameManager;
using flow::LevelLoopScript;

class LevelLoopScriptTest : public ::testing::Test {
 protected:
  LevelLoopScriptTest() { flowtest::RegisterAllTypes(); }

  // A controller and a loader with `templates` level templates ("Level 0", "Level 1", ...).
  void Build(int templates, std::optional<int> storedLevel = std::nullopt) {
    if (storedLevel) engine::Prefs::SetInt("CurrentLevel", *storedLevel);
    // Stored before the loader exists, because the loader reads the scheme when it is created; the
    // tests expect this 3 back.
    engine::Prefs::SetInt("ColorSchemeIndex", 3);
    world = std::make_unique<engine::World>();
    world->SetFixedFrameTime(1.0f / 60.0f);
    controller = world->CreateObject("Game")->AddComponent<GameManager>();
    engine::World::LifecycleBatch batch(*world);  // the loader wakes with its list set, as from a scene
    engine::GameObject* holder = world->CreateObject("Levels");
    // The offset makes the two ways of attaching differ: a level holder that kept its local place
    // would end up at z 5, one that keeps its world place stays at 0, and the level copy then lies
    // at z 1.
    holder->transform().SetPosition(glm::vec3(0.0f, 0.0f, 5.0f));
    loader = holder->AddComponent<LevelLoopScript>();
    for (int i = 0; i < templates; ++i) {
      engine::GameObject* level = world->CreateTemplate("Level " + std::to_string(i));
      level->transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 1.0f));
      loader->customLevelTemplates.emplace_back(level);
    }
  }
  // The name of the level copy under the current holder.
  std::string Placed() const {
    engine::GameObject* holder = loader->currentLevelTransform.get();
    // Anything but exactly one child gives an empty name, so a second level left under the holder
    // fails the comparison as well.
    if (!holder || holder->transform().childCount() != 1) return "";
    return holder->transform().GetChild(0)->gameObject().name();
  }

  flowtest::TemporarySaveData save;
  engine::RecordingLog log;
  std::unique_ptr<engine::World> world;
  GameManager* controller = nullptr;
  LevelLoopScript* loader = nullptr;
};

TEST_F(LevelLoopScriptTest, WithoutAStoredLevelTheFirstTemplateIsPlacedUnderAFreshHolder) {
  Build(3);
  EXPECT_EQ(loader->currentLevel, 1);
  EXPECT_EQ(loader->levelTemplateCount, 3);
  EXPECT_EQ(loader->colorSchemeIndex, 3);
  loader->LoadLevel(false);
  EXPECT_EQ(Placed(), "Level 0(Clone)");
  engine::GameObject* holder = loader->currentLevelTransform.get();
  EXPECT_EQ(holder->name(), "LevelParent");
  EXPECT_EQ(holder->transform().parent(), &loader->transform());
  EXPECT_EQ(holder->transform().position(), glm::vec3(0.0f));  // keeps its world place when attached
  EXPECT_EQ(holder->transform().GetChild(0)->position(), glm::vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(controller->currentLevelTransform.get(), holder);
  EXPECT_EQ(controller->currentLevel, 1);
}

// The cases fit an index of level minus one, modulo the 4 templates: 9 gives 0, 10 gives 1 and 4
// gives 3. For -2 the remainder of -3 wraps up to 1, and the controller is handed -2 unchanged.
TEST_F(LevelLoopScriptTest, TemplatesCycleWithTheLevelNumber) {
  struct Case {
    int stored;
    bool next;
    const char* placed;
    int level;
  } cases[] = {{9, false, "Level 0(Clone)", 9}, {9, true, "Level 1(Clone)", 10}, {4, false, "Level 3(Clone)", 4},
               {-2, false, "Level 1(Clone)", -2}};
  for (const Case& c : cases) {
    Build(4, c.stored);
    // Leaves only what LoadLevel logs, since the message is expected just when the level is
    // advanced.
    log.Clear();
    loader->LoadLevel(c.next);
    EXPECT_EQ(Placed(), c.placed) << "stored " << c.stored << (c.next ? ", next" : "");
    EXPECT_EQ(controller->currentLevel, c.level);
    EXPECT_EQ(log.Contains("currentLevel++"), c.next);
  }
}

TEST_F(LevelLoopScriptTest, ANewLevelRemovesThePreviousOne) {
  Build(2);
  loader->LoadLevel(false);
  // A handle of its own, because the second load points the loader's field at the new holder.
  engine::ObjectRef first = loader->currentLevelTransform;
  loader->LoadLevel(true);
  EXPECT_FALSE(first->activeSelf());  // hidden at once, freed at the end of the frame
  EXPECT_EQ(Placed(), "Level 1(Clone)");
  world->Frame();
  EXPECT_FALSE(first);
  EXPECT_EQ(loader->transform().childCount(), 1u);
}

// The stored number is the last level completed: at level 6 a pause writes 5 while the level is
// unfinished and 6 once it is won.
TEST_F(LevelLoopScriptTest, APauseStoresTheLastCompletedLevelAndTheColourScheme) {
  struct Case {
    bool won;
    int stored;
  } cases[] = {{false, 5}, {true, 6}};
  for (const Case& c : cases) {
    Build(2, 6);
    controller->gameWon = c.won;
    // A different value in the store shows that the pause writes back the loader's own 3.
    engine::Prefs::SetInt("ColorSchemeIndex", 9);
    // Called directly on the loader, as a pause sent through the world would also reach the
    // controller, which writes the same CurrentLevel key.
    loader->OnApplicationPause(true);
    EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel"), c.stored) << (c.won ? "won" : "unfinished");
    EXPECT_EQ(engine::Prefs::GetInt("ColorSchemeIndex"), 3);  // as read at creation
  }
}

TEST_F(LevelLoopScriptTest, WithoutTemplatesNothingIsPlacedAndTheErrorSaysWhy) {
  Build(0);
  try {
    loader->LoadLevel(false);
    FAIL() << "a level was loaded from no templates";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("customLevelTemplates"), std::string::npos);
  }
  // The failed load leaves no empty holder behind, neither in the loader's field nor in the world.
  EXPECT_FALSE(loader->currentLevelTransform);
  EXPECT_EQ(world->Find("LevelParent"), nullptr);
}

}  // namespace
