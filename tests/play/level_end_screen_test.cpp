// The end-of-level screen: the line under "Failed" says why the level was lost (the piece count
// at the check gate, a wall, a fall, the last piece, a ball on the wrong side), and the win panel
// shows alone, without the world's labels, until the next level starts.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/ui.h"
#include "play/level_end_screen.h"
#include "tests/building/builder_fixture.h"

namespace {

// Each Screen owns a whole game world with one end screen wired to its own text and panels, so a
// case starts from a fresh state and leaves nothing behind for the next.
struct Screen {
  // The 40 is the total that the check gate's line shows in "37 / 40 PIECES".
  buildtest::BuilderWorld game{{.count = 40}};
  play::LevelEndScreen* screen = nullptr;
  engine::Text* reason = nullptr;
  engine::GameObject* winPanel = nullptr;
  engine::GameObject* failPanel = nullptr;

  explicit Screen(bool withBuilder) {
    game.Frames(1);
    reason = game.world->CreateObject("Reason")->AddComponent<engine::Text>();
    winPanel = game.world->CreateObject("WinPanel");
    failPanel = game.world->CreateObject("FailPanel");
    engine::GameObject* holder = game.world->CreateObject("LevelEndScreen");
    // The holder stays inactive while the references are filled in, so the screen first becomes
    // active with its text and both panels set. Activating it earlier would let it start without
    // them.
    holder->SetActive(false);
    screen = holder->AddComponent<play::LevelEndScreen>();
    screen->reasonText = reason;
    screen->winPanel = winPanel;
    screen->failPanel = failPanel;
    holder->SetActive(true);
    // Cleared after the activation, not before, so that anything the activation put there is gone
    // by the time the case fails the level.
    if (!withBuilder) screen->builder = nullptr;  // as in the ball-sorting scene
  }
};

TEST(LevelEndScreen, TheFailureLineSaysWhy) {
  struct Case {
    const char* name;
    bool withBuilder;
    int built;
    // Failures come in by different routes: a remark given to the game manager, a cause given to
    // the builder, or the loss of a piece. The checks after it are the same for each route.
    std::function<void(buildtest::BuilderWorld&)> fail;
    std::string line;
  };
  // The built count matters in two rows: 37 appears in the check gate's line, and 1 means that a
  // single DestroyOnce leaves the figure with nothing, which fails the level without a direct call
  // to GameFailed.
  const Case cases[] = {
      {"check gate", true, 37, [](auto& game) { game.gm->GameFailed("INCOMPLETE"); }, "INCOMPLETE: 37 / 40 PIECES"},
      {"wall", true, 5, [](auto& game) { game.builder->GameFailed(building::FailureCause::Wall); }, "YOU RAN INTO A WALL"},
      {"fall", true, 5, [](auto& game) { game.builder->GameFailed(building::FailureCause::Fell); }, "YOU FELL OFF THE TRACK"},
      {"last piece", true, 1, [](auto& game) { game.builder->DestroyOnce(); }, "ALL PIECES LOST"},
      {"wrong side", false, 0, [](auto& game) { game.gm->GameFailed("WRONG SIDE"); }, "A BALL WENT TO THE WRONG SIDE"},
      {"ball fell", false, 0, [](auto& game) { game.gm->GameFailed("Fell Down!"); }, "A BALL FELL OFF THE LINE"},
  };
  for (const Case& c : cases) {
    Screen screen(c.withBuilder);
    for (int i = 0; i < c.built; ++i) screen.game.builder->BuildOnce();
    EXPECT_FALSE(screen.reason->gameObject().activeSelf()) << c.name;
    c.fail(screen.game);
    // The status text belongs to the game manager, so this also shows that failures raised through
    // the builder reach it.
    EXPECT_EQ(screen.game.gm->statusText->text, "Failed") << c.name;
    EXPECT_EQ(screen.reason->text, c.line) << c.name;
    EXPECT_TRUE(screen.reason->gameObject().activeSelf()) << c.name;
    EXPECT_TRUE(screen.failPanel->activeSelf()) << c.name;
    EXPECT_FALSE(screen.winPanel->activeSelf()) << c.name;
    // A retry must take down both the reason and the panel, or the old failure would stay on view
    // over the new attempt.
    screen.game.gm->Retry();
    EXPECT_FALSE(screen.reason->gameObject().activeSelf() || screen.failPanel->activeSelf()) << c.name;
  }
}

TEST(LevelEndScreen, TheWinPanelShowsWithoutTheWorldsLabelsUntilTheNextLevel) {
  Screen screen(true);
  // The flag lives in the UI system and not in the screen. Checking it before the win shows that
  // the win is what turns it off, and the last check that the next level turns it on again.
  EXPECT_TRUE(engine::UI().worldTextsShown);
  screen.game.gm->GameWon();
  EXPECT_TRUE(screen.winPanel->activeSelf());
  EXPECT_FALSE(screen.failPanel->activeSelf() || screen.reason->gameObject().activeSelf());
  EXPECT_FALSE(engine::UI().worldTextsShown);
  screen.game.gm->NextLevel();
  EXPECT_FALSE(screen.winPanel->activeSelf());
  EXPECT_TRUE(engine::UI().worldTextsShown);
}

}  // namespace
