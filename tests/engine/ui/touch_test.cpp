/*
 * Plays scripted finger gestures on UI buttons and compares the clicks with what game code saw of
 * the same touches. Each Finger call runs one world frame; the UI may keep the touch for itself,
 * and the reader component records the touches and mouse axis left to the game. Where a gesture
 * begins decides who owns it, and where it is released decides whether it clicks.
 */
#include "engine/core/log.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::TouchPhase;

class Touches : public uitest::UiFixture {
 protected:
  Touches() {
    buttonObject = Element("Retry", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    buttonObject->AddComponent<engine::Image>();
    button = buttonObject->AddComponent<engine::Button>();
    button->onClickTarget = counter;
    // The method is found by this name, so it must match the one the fixture registers for
    // Counter.
    button->onClickMethod = "Count";
    button->onClick.Subscribe([this] { ++handlerCalls; });
    center = ScreenCenterOf(buttonObject);  // (270, 480) on the 540 x 960 screen
  }
  engine::GameObject* buttonObject = nullptr;
  engine::Button* button = nullptr;
  glm::vec2 center{0.0f};
  const glm::vec2 outside{270, 100};
  int handlerCalls = 0;
};

TEST_F(Touches, ATapOnAButtonCallsItsBoundMethodAndNeverReachesTheGame) {
  Finger(TouchPhase::Began, center);
  EXPECT_TRUE(button->isPressed());
  EXPECT_TRUE(engine::UI().OwnsTouch(0));
  Finger(TouchPhase::Moved, center + glm::vec2(5, 0), 12.0f);
  Finger(TouchPhase::Ended, center + glm::vec2(5, 0));
  world.Frame();
  EXPECT_EQ(counter->count, 1);
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_FALSE(button->isPressed());
  // Began, Moved and Ended each ran a frame with a touch, yet the reader saw none; the 12 set on
  // the Moved frame reads as 0 below too.
  EXPECT_EQ(reader->framesWithTouches(), 0);
  for (float axis : reader->mouseX) EXPECT_EQ(axis, 0.0f) << "a drag on a button does not steer";

  Tap(outside);
  EXPECT_EQ(counter->count, 1);
  EXPECT_EQ(reader->framesWithTouches(), 2) << "the game sees the Began and Ended frames of a tap beside the button";
}

TEST_F(Touches, OnlyAReleaseOverThePressedButtonClicks) {
  // Pressed, slid off, released outside: no click, and the touch stays the UI's.
  Finger(TouchPhase::Began, center);
  Finger(TouchPhase::Moved, outside);
  EXPECT_FALSE(button->isPressed());
  Finger(TouchPhase::Ended, outside);
  // Begun beside the button and released on it: the game's touch, no click.
  Finger(TouchPhase::Began, outside);
  Finger(TouchPhase::Moved, center);
  Finger(TouchPhase::Ended, center);
  EXPECT_EQ(counter->count, 0);
  // These three are the second gesture's Began, Moved and Ended; the first adds none, even for its
  // frames outside the button.
  EXPECT_EQ(reader->framesWithTouches(), 3);
  // A canceled touch does not click either.
  Finger(TouchPhase::Began, center);
  Finger(TouchPhase::Canceled, center);
  EXPECT_EQ(counter->count, 0);
  EXPECT_FALSE(engine::UI().OwnsTouch(0));
}

TEST_F(Touches, WhatCoversOrDisablesAButtonDecidesWhereATapGoes) {
  struct Case {
    const char* setup;
    int clicks;           // of the button
    int gameTouchFrames;  // frames in which game code saw the touch
  };
  // A hidden button lets both touch frames of a tap through to the game, while one that is not
  // interactable still swallows them. A blocking image inside the button keeps the tap from the
  // game, but the button around it still clicks.
  const Case cases[] = {
      {"hidden", 0, 2},
      {"not interactable", 0, 0},
      {"blocking image above", 0, 0},
      {"blocking image inside", 1, 0},
      {"plain image above", 1, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.setup);
    const std::string setup = test.setup;
    engine::GameObject* extra = nullptr;
    if (setup == "hidden") buttonObject->SetActive(false);
    if (setup == "not interactable") button->interactable = false;
    if (setup == "blocking image above" || setup == "plain image above") {
      extra = Element("Cover", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 800});
      extra->AddComponent<engine::Image>()->raycastTarget = setup == "blocking image above";
    }
    if (setup == "blocking image inside") {
      extra = Element("Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, buttonObject);
      extra->AddComponent<engine::Image>()->raycastTarget = true;
    }
    counter->count = 0;
    reader->touchCounts.clear();
    Tap(center);
    EXPECT_EQ(counter->count, test.clicks);
    EXPECT_EQ(reader->framesWithTouches(), test.gameTouchFrames);

    // The cases share one fixture, so each puts back what it changed; a blocking cover left behind
    // would take the next case's tap.
    buttonObject->SetActive(true);
    button->interactable = true;
    if (extra) world.DestroyImmediate(extra);
  }
}

TEST_F(Touches, ABindingThatCannotBeCalledIsOneClearErrorAndTheGameGoesOn) {
  engine::RecordingLog log;
  button->onClickMethod = "Cuont";
  Tap(center);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("Counter has no method")) << log.lines()[0];
  EXPECT_TRUE(log.Contains("\"Cuont\"")) << log.lines()[0];
  EXPECT_TRUE(log.Contains("'Retry'")) << log.lines()[0];

  // A control from a scene or a copy reports a bad binding when it wakes, before anyone taps it.
  log.Clear();
  {
    // Waking waits until the batch closes, so the button wakes with its target and method already
    // set and logs its one error then.
    engine::World::LifecycleBatch batch(world);
    auto* next = Element("Next", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -400}, {400, 200})->AddComponent<engine::Button>();
    next->onClickTarget = counter;
    next->onClickMethod = "NextLevel";
  }
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("'Next' on-click \"NextLevel\": Counter has no method")) << log.lines()[0];

  log.Clear();
  button->onClickMethod = "Count";
  // The method name is valid again, so only the destroyed target can fail; counter must not be
  // used after this.
  world.DestroyImmediate(&counter->gameObject());
  Tap(center);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("target component is missing")) << log.lines()[0];
}

TEST_F(Touches, TwoFingersAreTestedApart) {
  // Finger 1 presses the button while finger 0 steers: the game keeps finger 0 and its axis.
  touches->next = {engine::Touch{0, outside, {}, TouchPhase::Began}, engine::Touch{1, center, {}, TouchPhase::Began}};
  // Finger() scripts a single touch, so both are set by hand here, and the list stays until it is
  // replaced.
  world.Frame();
  touches->next = {engine::Touch{0, outside, {}, TouchPhase::Moved}, engine::Touch{1, center, {}, TouchPhase::Ended}};
  touches->mouseX = 7.0f;
  world.Frame();
  EXPECT_EQ(counter->count, 1);
  // Two touches were scripted in each frame and the game counted one.
  EXPECT_EQ(reader->touchCounts, (std::vector<int>{1, 1}));
  EXPECT_EQ(reader->mouseX.back(), 7.0f);
}

}  // namespace
