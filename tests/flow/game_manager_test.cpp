// The game controller's level life cycle, its UI, reports, saved counter and confetti, on a
// world built in code (no scene file), headless at a fixed frame time.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/services/analytics.h"
#include "engine/services/vibration.h"
#include "engine/tween/tween_system.h"
#include "flow/game_manager.h"
#include "flow_fixture.h"
#include "presentation/audio_manager.h"

namespace {

using engine::AnalyticsReport;
using flow::GameManager;
using flowtest::LevelListener;

class GameManagerTest : public ::testing::Test {
 protected:
  GameManagerTest() { flowtest::RegisterAllTypes(); }

  // Builds the controller with its UI, a camera, four confetti templates and a listener; the
  // stored counter is read as the controller wakes. Start runs in the first frame.
  void Build(std::optional<int> storedLevel = std::nullopt) {
    // Without a value the key stays absent, as on a first launch, which is a different case from a
    // stored 0.
    if (storedLevel) engine::Prefs::SetInt("CurrentLevel", *storedLevel);
    world = std::make_unique<engine::World>();
    world->SetFixedFrameTime(1.0f / 60.0f);
    engine::GameObject* camera = world->CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();

    engine::GameObject* services = world->CreateObject("Services");
    audio = services->AddComponent<presentation::AudioManager>();
    audio->vibrate = true;

    // Holds back the wake-up of what is created below until Build returns. The controller then
    // wakes with its UI fields set, and the listener's OnEnable, which subscribes through
    // gameManager, finds that handle filled. The camera and the audio manager are made before the
    // batch, so they already exist when the controller wakes.
    engine::World::LifecycleBatch batch(*world);
    engine::GameObject* controller = world->CreateObject("GameManager");
    gm = controller->AddComponent<GameManager>();
    auto text = [&](const char* name) { return world->CreateObject(name)->AddComponent<engine::Text>(); };
    gm->levelText = text("LevelText");
    gm->scoreText = text("ScoreText");
    gm->statusText = text("StatusText");
    gm->gameStatusText = text("GameStatusText");
    gm->retryButton = world->CreateObject("RetryButton");
    gm->nextButton = world->CreateObject("NextButton");
    gm->instructionTextObj = world->CreateObject("Instruction");
    for (int i = 0; i < 4; ++i) gm->confList.emplace_back(world->CreateTemplate("Confetti " + std::to_string(i)));
    listener = world->CreateObject("Listener")->AddComponent<LevelListener>();
    listener->gameManager = gm;
  }

  // Reads the object's own active flag; for a text, that of the object carrying it.
  static bool Shown(const engine::ObjectRef& object) { return object->activeSelf(); }
  static bool Shown(const engine::Handle<engine::Text>& text) { return text->gameObject().activeSelf(); }

  // Members are destroyed in reverse order, so the world goes first, while the recorders and the
  // open store it may still use are alive. Keep saveData above world.
  flowtest::TemporarySaveData saveData;
  engine::RecordingAnalytics analytics;
  engine::RecordingVibration vibration;
  std::unique_ptr<engine::World> world;
  GameManager* gm = nullptr;
  presentation::AudioManager* audio = nullptr;
  LevelListener* listener = nullptr;
};

TEST_F(GameManagerTest, FirstLaunchStartsLevelOneWithItsCaptionAndReport) {
  Build();
  world->Frame();
  EXPECT_EQ(gm->currentLevel, 1);
  EXPECT_EQ(gm->levelText->text, "LEVEL 1");
  EXPECT_EQ(analytics.reports(), (std::vector<AnalyticsReport>{{AnalyticsReport::Kind::GameStarted, "1"}}));
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"started 1"}));
  EXPECT_FALSE(Shown(gm->gameStatusText));
  EXPECT_FALSE(Shown(gm->retryButton));
  EXPECT_FALSE(Shown(gm->nextButton));
  EXPECT_FALSE(Shown(gm->statusText));
  EXPECT_TRUE(Shown(gm->instructionTextObj));
  // Build never sets this field: the controller finds the audio manager by itself.
  EXPECT_EQ(gm->am.get(), audio);
  EXPECT_FALSE(gm->started || gm->gameOver || gm->gameWon || gm->gameLost);
}

TEST_F(GameManagerTest, StoredCounterPicksTheLevel) {
  // Zero, negative values and the int minimum start at level 1 like a missing counter; a positive
  // value such as 5 is taken as it is.
  const std::pair<std::optional<int>, int> cases[] = {
      {std::nullopt, 1}, {0, 1}, {5, 5}, {-3, 1}, {std::numeric_limits<int>::min(), 1}};
  for (const auto& [stored, expected] : cases) {
    // Each case starts from an empty store, so a counter left by the case before cannot pass for
    // this one's.
    engine::Prefs::DeleteAll();
    Build(stored);
    world->Frame();
    EXPECT_EQ(gm->currentLevel, expected) << "stored " << stored.value_or(-1);
    EXPECT_EQ(gm->levelText->text, "LEVEL " + std::to_string(expected));
    world.reset();
  }
}

// Brackets the half second with a margin of about three frames on each side: still closed after
// 0.45 s, open after 0.1 s more.
TEST_F(GameManagerTest, InputIsAcceptedHalfASecondAfterTheStart) {
  Build();
  world->Frame();
  flowtest::RunFor(*world, 0.45f);
  EXPECT_FALSE(gm->started);
  flowtest::RunFor(*world, 0.1f);
  EXPECT_TRUE(gm->started);
}

TEST_F(GameManagerTest, AWinAtLevelSevenAdvancesTheCounterAfterTheHandlersRan) {
  Build(7);
  world->Frame();
  flowtest::RunFor(*world, 0.6f);
  // Drops the report of the level start, so that the comparison below sees the win's report alone.
  analytics.Clear();

  gm->GameWon();
  // The order inside GameWon shows in the numbers: the handlers still see level 7, then the
  // counter moves to 8, and the analytics report, sent after that, carries 8.
  EXPECT_EQ(listener->calls.back(), "won 7");
  EXPECT_EQ(gm->currentLevel, 8);
  EXPECT_TRUE(gm->gameOver && gm->gameWon);
  EXPECT_FALSE(gm->started);
  EXPECT_EQ(analytics.reports(), (std::vector<AnalyticsReport>{{AnalyticsReport::Kind::GameFinished, "8", true, 0.0f}}));
  EXPECT_TRUE(Shown(gm->statusText));
  EXPECT_EQ(gm->statusText->text, "");
  EXPECT_FALSE(Shown(gm->scoreText));

  // The button comes with a delay of between 1.4 and 1.6 s after the win, not with the win itself.
  flowtest::RunFor(*world, 1.4f);
  EXPECT_FALSE(Shown(gm->nextButton));
  flowtest::RunFor(*world, 0.2f);
  EXPECT_TRUE(Shown(gm->nextButton));

  // NextLevel starts the level the counter already points at. The win did the counting, so the
  // caption reads 8, not 9.
  gm->NextLevel();
  EXPECT_EQ(gm->levelText->text, "LEVEL 8");
  EXPECT_EQ(listener->calls.back(), "started 8");
  EXPECT_FALSE(Shown(gm->nextButton));
  EXPECT_FALSE(Shown(gm->statusText));
  EXPECT_FALSE(gm->gameOver || gm->gameWon || gm->gameLost);
}

// The counter stops at the int maximum: neither a win nor a jump wraps it to a negative level.
TEST_F(GameManagerTest, CounterAtTheTopOfTheIntRangeStaysThere) {
  constexpr int top = std::numeric_limits<int>::max();
  Build(top);
  world->Frame();
  gm->GameWon();
  EXPECT_EQ(gm->currentLevel, top);
  EXPECT_EQ(analytics.reports().back(), (AnalyticsReport{AnalyticsReport::Kind::GameFinished, std::to_string(top), true, 0.0f}));
  // These reach the limit by different ways: NextLevel only starts the current level, while
  // JumpNextLevel raises the counter itself and so needs its own stop at the maximum.
  gm->NextLevel();
  gm->JumpNextLevel();
  EXPECT_EQ(gm->currentLevel, top);
  EXPECT_EQ(gm->levelText->text, "LEVEL " + std::to_string(top));
  world->NotifyPause(true);
  EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel"), top);
}

TEST_F(GameManagerTest, ASecondWinInOneLevelChangesNothing) {
  Build(3);
  world->Frame();
  gm->GameWon();
  // Copies, not references: anything the second GameWon added to the live lists would make the
  // comparisons fail.
  const auto calls = listener->calls;
  const auto reports = analytics.reports();
  gm->GameWon();
  EXPECT_EQ(listener->calls, calls);
  EXPECT_EQ(analytics.reports(), reports);
  EXPECT_EQ(gm->currentLevel, 4);
}

// Unlike a win, a failure is not ignored once the level is over. It turns the won level into a
// lost one, and each call notifies and reports again. The win has already moved the counter from 2
// to 3, so both failures name level 3.
TEST_F(GameManagerTest, AFailureRunsInFullEvenAfterTheLevelEnded) {
  Build(2);
  world->Frame();
  gm->GameWon();
  gm->GameFailed("INCOMPLETE");
  // Hidden by hand, so that the check further down proves the second failure shows the button
  // again.
  gm->retryButton->SetActive(false);
  gm->GameFailed("Fell Down!");

  EXPECT_EQ(listener->calls, (std::vector<std::string>{"started 2", "won 2", "lost 3", "lost 3"}));
  EXPECT_TRUE(gm->gameOver && gm->gameLost);
  EXPECT_FALSE(gm->gameWon || gm->started);
  EXPECT_TRUE(Shown(gm->retryButton));
  EXPECT_EQ(gm->scoreText->text, "FAILED");
  EXPECT_FALSE(Shown(gm->scoreText));
  EXPECT_EQ(gm->statusText->text, "Failed");
  EXPECT_TRUE(Shown(gm->statusText));
  const AnalyticsReport failed{AnalyticsReport::Kind::GameFinished, "3", false, 0.0f};
  // One report for the start, one for the win and one for each failure, which puts the failures at
  // indices 2 and 3.
  ASSERT_EQ(analytics.reports().size(), 4u);
  EXPECT_EQ(analytics.reports()[2], failed);
  EXPECT_EQ(analytics.reports()[3], failed);

  gm->Retry();
  EXPECT_EQ(gm->currentLevel, 3);
  EXPECT_FALSE(Shown(gm->retryButton));
  EXPECT_EQ(listener->calls.back(), "started 3");
}

TEST_F(GameManagerTest, JumpsBetweenLevelsNeverGoBelowOne) {
  Build();
  world->Frame();
  gm->JumpPreviousLevel();
  // A jump back from level 1 stays at 1 but still starts the level again, hence the second
  // notification. The jumps below then go 1, 2, 3 and back to 2.
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"started 1", "started 1"}));
  gm->JumpNextLevel();
  gm->JumpNextLevel();
  gm->JumpPreviousLevel();
  EXPECT_EQ(gm->currentLevel, 2);
  EXPECT_EQ(gm->levelText->text, "LEVEL 2");
}

TEST_F(GameManagerTest, PauseAndResumeStoreTheLevelToResumeAt) {
  Build(4);
  world->Frame();
  world->NotifyPause(true);
  EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel"), 4);
  gm->GameWon();
  // Resuming writes the counter as well. No frame has run since the win, so the write at the end
  // of the frame cannot be the source of the 5.
  world->NotifyPause(false);
  EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel"), 5);
  gm->JumpNextLevel();  // jumps alone are not saved
  EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel"), 5);
}

// No pause comes before a crash or a kill on a desktop: a win is on disk once its frame is over,
// as it stood when the level was won.
TEST_F(GameManagerTest, AWinIsStoredAtTheEndOfItsFrameWithoutAPause) {
  struct Case {
    const char* name;
    bool jumpAfterTheWin;
  };
  // In the second case the win moves the counter from 4 to 5 and the jump moves it on to 6 before
  // the frame ends. The stored value must still be 5, so the write has to use the level noted at
  // the win and not the counter at the time of writing.
  for (const Case& c : {Case{"win", false}, Case{"win, then a jump in the same frame", true}}) {
    SCOPED_TRACE(c.name);
    engine::Prefs::DeleteAll();
    Build(4);
    world->Frame();
    gm->GameWon();
    if (c.jumpAfterTheWin) gm->JumpNextLevel();
    EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel"), 4);
    world->Frame();
    EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel"), 5);
    // A failure stores nothing.
    gm->GameFailed("INCOMPLETE");
    // Two frames give a write put off to the end of a frame time to happen. After the jump the
    // counter stands at 6, so a write caused by the failure would show up as 6.
    world->Frames(2);
    EXPECT_EQ(engine::Prefs::GetInt("CurrentLevel"), 5);
  }
}

TEST_F(GameManagerTest, BallCounterCountsDownToCompleted) {
  Build();
  world->Frame();
  // The score is the number of balls left: 3 becomes 2, then 1, and on reaching zero the text
  // changes to COMPLETED and is hidden.
  gm->score = 3;
  std::vector<std::string> shown;
  for (int i = 0; i < 3; ++i) {
    gm->DecrementBallCount();
    shown.push_back(gm->scoreText->text + (Shown(gm->scoreText) ? "" : " (hidden)"));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "COMPLETED (hidden)"}));
}

TEST_F(GameManagerTest, LevelStartCancelsRunningTweensWithoutTheirCompletions) {
  Build();
  world->Frame();
  bool completed = false;
  auto& tweens = world->GetSystem<engine::TweenSystem>();
  auto tween = tweens.Value(0.0f, 1.0f, 2.0f, [](float) {}).OnComplete([&] { completed = true; });
  world->Frame();
  gm->Retry();
  // Runs past the tween's 2 s length, so a completion that is still missing was cancelled and is
  // not merely late.
  flowtest::RunFor(*world, 2.5f);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_FALSE(completed);
}

TEST_F(GameManagerTest, ConfettiComesInFourStepsAndGoesAtTheNextLevel) {
  Build();
  world->Frame();
  gm->GameWon();
  // Forgets requests made before the routine starts, leaving one request of 20 for each copy.
  vibration.Clear();
  gm->StartRoutine("PlayConfetti");
  ASSERT_TRUE(gm->confParent);
  EXPECT_EQ(gm->confParent->name(), "ConfParent");
  EXPECT_EQ(gm->confParent->transform().childCount(), 0u);

  // One copy every 0.1 s, in the order of the templates, at the viewport points 5 units ahead.
  const glm::vec2 viewport[] = {{0.25f, 0.75f}, {0.75f, 0.6f}, {0.25f, 0.5f}, {0.7f, 0.4f}};
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  // Long enough for the steps up to 0.4 s and for the routine to finish.
  flowtest::RunFor(*world, 0.45f);
  engine::Transform& holder = gm->confParent->transform();
  ASSERT_EQ(holder.childCount(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const engine::Transform& copy = *holder.GetChild(i);
    EXPECT_EQ(copy.gameObject().name(), "Confetti " + std::to_string(i) + "(Clone)");
    const glm::vec3 expected = camera->ViewportToWorldPoint(glm::vec3(viewport[i], 5.0f));
    EXPECT_NEAR(glm::distance(copy.position(), expected), 0.0f, 1e-4f) << "copy " << i;
    EXPECT_NEAR(glm::distance(gm->confettiPositions[i], expected), 0.0f, 1e-4f);
  }
  EXPECT_EQ(vibration.requests(), (std::vector<std::int64_t>{20, 20, 20, 20}));
  EXPECT_FALSE(gm->IsRoutineRunning("PlayConfetti"));

  // A handle reads as false once its object is freed, so it can be tested after the copy is gone,
  // where a plain pointer would dangle.
  engine::Handle<engine::GameObject> firstCopy(&holder.GetChild(0)->gameObject());
  gm->NextLevel();
  world->Frame();
  EXPECT_FALSE(gm->confParent);
  EXPECT_FALSE(firstCopy);
}

TEST_F(GameManagerTest, ALevelStartedDuringTheConfettiEndsIt) {
  Build();
  world->Frame();
  gm->GameWon();
  gm->StartRoutine("PlayConfetti");
  // Stops between the first copy at 0.1 s and the second at 0.2 s. The wait after the jump covers
  // the remaining steps, so a missing second copy shows that the routine itself ended, not just
  // that its holder was removed.
  flowtest::RunFor(*world, 0.15f);
  gm->JumpNextLevel();
  flowtest::RunFor(*world, 0.5f);
  EXPECT_FALSE(gm->confParent);
  EXPECT_EQ(world->Find("Confetti 1(Clone)"), nullptr);
  EXPECT_FALSE(gm->IsRoutineRunning("PlayConfetti"));
}

}  // namespace
