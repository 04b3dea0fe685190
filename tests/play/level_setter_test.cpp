// Level and figure placement: which level template and which figure each level start places,
// how the figure index moves with wins and wraps, and what is kept or replaced.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/building/builder_fixture.h"
#include "engine/core/content_error.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace {

using buildtest::BuilderOptions;
using buildtest::BuilderWorld;

// Needs a placed figure, so a frame has to run first: the first level start is what fills
// currentCharacter. Placed copies carry the template's name with "(Clone)" added.
std::string FigureOf(const BuilderWorld& game) { return game.setter->currentCharacter->name(); }

TEST(LevelSetterTest, LevelTemplatesFollowTheLevelNumber) {
  BuilderWorld game({.levels = 5});
  game.Frames(1);
  struct Case {
    int level;
    const char* placed;
  };
  // From level 2 on, the expected template number is (level - 2) % 5 + 1: level 6 gives 5, level 7
  // wraps to 1 and level 12 gives 1 again. Level0 is placed for level 1 and does not come back in
  // the cycle.
  const Case cases[] = {{1, "Level0(Clone)"}, {2, "Level1(Clone)"}, {3, "Level2(Clone)"},
                        {6, "Level5(Clone)"}, {7, "Level1(Clone)"}, {12, "Level1(Clone)"}};
  for (const Case& c : cases) {
    // The reference does not keep the copy alive: it turns false once the object is destroyed,
    // which the check after the next frame relies on.
    const engine::ObjectRef previous = game.setter->level;
    game.gm->currentLevel = c.level;
    // The level start is raised by hand after setting the number, so that levels 7 and 12 are
    // reached without winning the ones before them.
    game.gm->OnLevelStarted();
    EXPECT_EQ(game.setter->currentLevel, c.level);
    EXPECT_EQ(game.setter->level->name(), c.placed) << "level " << c.level;
    // The copy stands at the root of the scene and not under the setter's object.
    EXPECT_EQ(game.setter->level->transform().parent(), nullptr);
    game.Frames(1);
    EXPECT_FALSE(previous) << "the copy before level " << c.level << " is destroyed";
  }
}

TEST(LevelSetterTest, WinsMoveToTheNextFigureAndFailuresKeepIt) {
  BuilderWorld game;
  game.Frames(1);
  std::vector<std::string> shown{FigureOf(game)};
  auto win = [&] {
    game.gm->GameWon();
    game.gm->NextLevel();
    shown.push_back(FigureOf(game));
  };
  auto fail = [&] {
    game.gm->GameFailed("WRONG SIDE");
    game.gm->Retry();
    shown.push_back(FigureOf(game));
  };
  win();
  win();
  fail();
  win();
  win();
  // With three figures the index runs 0, 1, 2, then stays at 2 through the failure, wraps to 0 on
  // the third win and ends at 1.
  EXPECT_EQ(shown, (std::vector<std::string>{"Figure0(Clone)", "Figure1(Clone)", "Figure2(Clone)", "Figure2(Clone)",
                                             "Figure0(Clone)", "Figure1(Clone)"}));
  // The index moves in memory only.
  EXPECT_FALSE(engine::Prefs::HasKey("CharacterIndex"));
  // Only the latest figure is left.
  game.Frames(1);
  EXPECT_EQ(game.world->FindObjectsOfType<engine::MeshRenderer>().size(), 2u);  // the figure and the pole
}

TEST(LevelSetterTest, AStoredIndexBeyondTheListIsWrappedAtTheFirstLevelStart) {
  // The stored value is first taken as it is, so characterIndex reads 10 until a level starts. The
  // first frame then wraps it over four figures: 10 % 4 = 2.
  BuilderWorld game({.figureHeights = {5, 5, 5, 5}, .storedCharacterIndex = 10});
  EXPECT_EQ(game.setter->characterIndex, 10);
  game.Frames(1);
  EXPECT_EQ(game.setter->characterIndex, 2);
  EXPECT_EQ(game.setter->characterCount, 4);
  EXPECT_EQ(FigureOf(game), "Figure2(Clone)");
}

TEST(LevelSetterTest, TheFirstPassOnlyFiguresAreSkippedWhenTheListWraps) {
  BuilderWorld game({.figureHeights = {5, 5, 5, 5, 5, 5}});
  struct Case {
    int firstOnly, index, wrapped;
  };
  // An index inside the list of six is kept. Beyond it, the result is firstOnly + (index - 6) % (6
  // - firstOnly): with 2 first-pass figures, 7 gives 2 + 1 % 4 = 3 and 10 gives 2 + 4 % 4 = 2.
  // With 5 of them only figure 5 repeats.
  const Case cases[] = {{0, 5, 5}, {0, 6, 0}, {0, 13, 1}, {2, 6, 2}, {2, 7, 3}, {2, 10, 2}, {5, 9, 5}};
  for (const Case& c : cases) {
    game.setter->firstTimeOnlyCharacterCount = c.firstOnly;
    EXPECT_EQ(game.setter->WrappedCharacterIndex(c.index), c.wrapped) << c.firstOnly << " " << c.index;
  }
  // A first pass that takes every figure leaves nothing to repeat.
  game.setter->firstTimeOnlyCharacterCount = 6;
  // With 6 of 6 figures used up, the repeating part has length 0 and there is no figure to wrap
  // to, so the call throws instead of returning an index. An empty list throws even for index 0.
  EXPECT_THROW(game.setter->WrappedCharacterIndex(7), engine::ContentError);
  game.setter->characterList.clear();
  EXPECT_THROW(game.setter->WrappedCharacterIndex(0), engine::ContentError);
}

// What the lists lack stops the game at the first level start, even when only a later level would
// need it, and is not merely logged (the game would then wait for a level that never comes).
TEST(LevelSetterTest, ListsThatCannotServeEveryLevelStopTheFirstLevelStart) {
  struct Case {
    // Text that the error's message must contain, so a case cannot pass because of some other
    // content error.
    const char* problem;
    BuilderOptions options;
    std::function<void(play::LevelSetter&)> spoil;
  };
  const std::vector<Case> cases = {
      {"levels is empty", {.levels = 0}, [](play::LevelSetter&) {}},
      {"levels entry 1 is not set", {}, [](play::LevelSetter& setter) { setter.levels[1] = nullptr; }},
      {"characterList is empty", {}, [](play::LevelSetter& setter) { setter.characterList.clear(); }},
      {"characterList entry 2 is not set", {}, [](play::LevelSetter& setter) { setter.characterList[2] = nullptr; }},
      {"firstTimeOnlyCharacterCount 1000000000", {}, [](play::LevelSetter& setter) { setter.firstTimeOnlyCharacterCount = 1000000000; }},
      {"firstTimeOnlyCharacterCount -10", {}, [](play::LevelSetter& setter) { setter.firstTimeOnlyCharacterCount = -10; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    BuilderWorld game(c.options);
    // The lists are spoiled after the world is built but before its first frame, since that frame
    // runs the first level start and its checks.
    c.spoil(*game.setter);
    try {
      game.Frames(1);
      // Reached only when the frame returns normally. An exception of another type is not caught
      // here and fails the test through the test framework.
      ADD_FAILURE() << "the first frame played on";
    } catch (const engine::ContentError& error) {
      EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
    }
  }
}

TEST(LevelSetterTest, ANegativeStoredIndexStartsFromTheFirstFigureAndSaysSo) {
  // The recorder is made before the world, so that it hears a message logged during construction
  // as well as one from the first frame.
  engine::RecordingLog log;
  BuilderWorld game({.storedCharacterIndex = -3});
  game.Frames(1);
  // A negative index is not wrapped from the end of the list: -3 gives the first figure.
  EXPECT_EQ(FigureOf(game), "Figure0(Clone)");
  EXPECT_TRUE(log.Contains("CharacterIndex -3 is negative"));
}

TEST(LevelSetterTest, TheFigureFacesTheCameraOnlyWhenTheRunnerAsksForIt) {
  for (bool faceUs : {true, false}) {
    BuilderWorld game({.withRunner = true});
    // Turns the template itself, before the first frame copies it. The copy must keep the 180
    // degrees when faceUs is set and come out at 0 when it is not, whatever the template's own
    // turn.
    game.setter->characterList[0]->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    game.runner->faceUs = faceUs;
    game.Frames(1);
    const glm::vec3 angles = game.setter->currentCharacter->transform().localEulerAngles();
    EXPECT_NEAR(angles.y, faceUs ? 180.0f : 0.0f, 1e-3f) << faceUs;
  }
}

TEST(LevelSetterTest, TheNewFigureGoesToTheClipPlane) {
  BuilderWorld game;
  game.Frames(1);
  // The setter, the clip plane and the builder must point at one and the same copy. After a figure
  // change, a holder left with the old one would work on an object that is being removed.
  EXPECT_EQ(game.plane->target.get(), game.setter->currentCharacter.get());
  EXPECT_TRUE(game.plane->planeActive);
  EXPECT_EQ(game.setter->currentCharacter.get(), game.builder->target.get());
}

TEST(LevelSetterTest, RelaunchingResumesTheLevelButNotTheFigure) {
  BuilderOptions options;
  options.storedCharacterIndex = 1;
  BuilderWorld first(options);
  first.Frames(1);
  first.gm->GameWon();
  first.gm->NextLevel();
  // Stored index 1 plus one win shows Figure2, while the stored value stays 1. The last check of
  // the test depends on this difference.
  EXPECT_EQ(FigureOf(first), "Figure2(Clone)");
  first.gm->OnApplicationPause(true);  // a quit stores the level counter
  // Copied out now because the game manager goes away with its world below, and first.gm must not
  // be used after that.
  const int level = first.gm->currentLevel;
  first.saveData.Reopen();
  first.world.reset();

  // The same save data, as the next launch sees it.
  first.world = std::make_unique<engine::World>();
  // A game manager alone is enough here: it takes up the stored level as it is created, with no
  // frame run.
  auto* controller = first.world->CreateObject("GameManager")->AddComponent<flow::GameManager>();
  EXPECT_EQ(controller->currentLevel, level);
  EXPECT_EQ(engine::Prefs::GetInt("CharacterIndex", 0), 1);
}

}  // namespace
