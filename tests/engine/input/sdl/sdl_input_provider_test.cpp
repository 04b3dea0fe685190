/*
 * Checks how raw SDL mouse, finger and window events become the touches and mouse axis that game
 * code reads. Tests push hand-made events into SDL's queue; Step then pumps the window and runs
 * one world frame, so events pushed since the last Step land in the same input frame. Expected
 * values rest on a 540 by 960 window, and y is flipped because SDL counts from the top and touches
 * from the bottom.
 */
#include <gtest/gtest.h>

#include "engine/input/sdl_input_provider.h"
#include "engine/window/window.h"

namespace {

using engine::TouchPhase;

// A window (offscreen under ctest), a world whose input comes from it, and helpers that push SDL
// events the way a mouse or a touch screen sends them.
class SdlInput : public ::testing::Test {
 protected:
  SdlInput() : window(engine::WindowOptions{}) {
    window.PumpEvents();  // the window's own start-up events
    world.GetSystem<engine::InputSystem>().SetProvider(std::make_unique<engine::SdlInputProvider>(window));
    // Events are stamped with this id, so they look as if they came from the fixture's own window.
    windowId = SDL_GetWindowID(window.sdlWindow());
  }

  // Builds a left-button event; any type other than motion is filled in as a button event. Passing
  // SDL_TOUCH_MOUSEID as `which` marks it as the copy SDL makes from a finger.
  void Mouse(Uint32 type, int x, int y, int xrel = 0, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
      // The fields follow SDL's declaration order, and the last one, the relative y, stays 0.
      // Vertical deltas in the tests therefore have to come from the positions.
      event.motion = SDL_MouseMotionEvent{type, 0, windowId, which, SDL_BUTTON_LMASK, x, y, xrel, 0};
    } else {
      event.button.type = type;
      event.button.windowID = windowId;
      event.button.which = which;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.button.clicks = 1;
      event.button.x = x;
      event.button.y = y;
    }
    SDL_PushEvent(&event);
  }
  // Coordinates are fractions of the window, from 0 to 1, as SDL reports fingers, not pixels.
  void Finger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y, float dx = 0.0f) {
    SDL_Event event{};
    event.tfinger.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.dx = dx;
    event.tfinger.windowID = windowId;
    SDL_PushEvent(&event);
  }
  // Pumps the window and runs one frame; returns what game code reads in it.
  const engine::InputFrame& Step() {
    // Pumping has to come first: the frame reads what the pump delivered, and in the other order
    // events would show up one Step late. The result refers to the input system's own frame, so
    // read it before the next Step.
    window.PumpEvents();
    world.Frame();
    return world.GetSystem<engine::InputSystem>().frame();
  }

  // Declared before the world so that it is destroyed after it, and with it after the provider
  // that was built on this window.
  engine::Window window;
  engine::World world;
  Uint32 windowId = 0;
};

TEST_F(SdlInput, TheMouseMakesOneTouchWithABottomLeftOriginAndAPhoneScaledAxis) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 900);
  const engine::InputFrame& began = Step();
  ASSERT_EQ(began.touches.size(), 1u);
  EXPECT_EQ(began.touches[0].phase, TouchPhase::Began);
  // 960 - 900 puts the touch 60 pixels above the bottom edge.
  EXPECT_EQ(began.touches[0].position, glm::vec2(100, 60));

  Mouse(SDL_MOUSEMOTION, 110, 880, 10);
  Mouse(SDL_MOUSEMOTION, 130, 880, 20);
  const engine::InputFrame& moved = Step();
  ASSERT_EQ(moved.touches.size(), 1u);
  EXPECT_EQ(moved.touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(moved.touches[0].position, glm::vec2(130, 80));
  // Two motions in one frame merge into a single touch: 130 - 100 across, and 900 - 880 upwards,
  // which is positive after the flip.
  EXPECT_EQ(moved.touches[0].deltaPosition, glm::vec2(30, 20));
  EXPECT_FLOAT_EQ(moved.mouseX, 60.0f) << "30 pixels of a 540-pixel window are 60 of a 1080-pixel phone";

  EXPECT_EQ(Step().touches.at(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Step().mouseX, 0.0f);

  Mouse(SDL_MOUSEBUTTONUP, 130, 880);
  const engine::InputFrame& ended = Step();
  ASSERT_EQ(ended.touches.size(), 1u);
  EXPECT_EQ(ended.touches[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(Step().touches.empty());
}

TEST_F(SdlInput, AResizeUnderAHeldFingerIsNoMovement) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 900);
  Step();
  const glm::ivec2 before = window.drawableSize();
  SDL_SetWindowSize(window.sdlWindow(), before.x / 2, before.y / 2);
  window.PumpEvents();
  // An assertion that stops the test, because the checks below mean nothing unless the size has
  // really halved.
  ASSERT_EQ(window.drawableSize(), before / 2) << "the offscreen window did not resize";
  const engine::InputFrame& held = Step();
  ASSERT_EQ(held.touches.size(), 1u);
  EXPECT_EQ(held.touches[0].phase, TouchPhase::Stationary);
  // The pixel position changes from (100, 60) to (50, 30) without any motion event, so it must
  // count neither as Moved nor as mouse movement.
  EXPECT_EQ(held.touches[0].position, glm::vec2(50, 30)) << "the same place on the smaller window";
  EXPECT_EQ(held.mouseX, 0.0f);
}

TEST_F(SdlInput, TouchScreenFingersAreTouchesAndNeitherCopyOfADragCountsTwice) {
  // A finger, and the mouse events SDL makes from it: one touch.
  Finger(SDL_FINGERDOWN, 7, 42, 0.5f, 0.25f);
  Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, 0, SDL_TOUCH_MOUSEID);
  const engine::InputFrame& down = Step();
  ASSERT_EQ(down.touches.size(), 1u);
  // Half of 540 is 270, and a quarter down from the top of 960 leaves 720 above the bottom. The
  // mouse copy at (270, 240) names the same point.
  EXPECT_EQ(down.touches[0].position, glm::vec2(270, 720));

  Finger(SDL_FINGERMOTION, 7, 42, 0.6f, 0.25f, 0.1f);
  Mouse(SDL_MOUSEMOTION, 324, 240, 54, SDL_TOUCH_MOUSEID);
  const engine::InputFrame& moved = Step();
  ASSERT_EQ(moved.touches.size(), 1u);
  EXPECT_NEAR(moved.touches[0].deltaPosition.x, 54.0f, 1e-3f);
  // A tenth of the 1080-pixel reference width is 108; counting the mouse copy as well would give
  // 216.
  EXPECT_NEAR(moved.mouseX, 108.0f, 1e-3f) << "a tenth of the screen's width";

  // A second finger; the first one's lift; the finger events SDL makes from a mouse are ignored.
  Finger(SDL_FINGERDOWN, 7, 43, 0.1f, 0.9f);
  Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.3f, 0.3f);
  // Three fingers have been pressed, but the one from SDL_MOUSE_TOUCHID is dropped, so two remain.
  EXPECT_EQ(Step().touches.size(), 2u);
  Finger(SDL_FINGERUP, 7, 42, 0.6f, 0.25f);
  const engine::InputFrame& lifted = Step();
  ASSERT_EQ(lifted.touches.size(), 2u);
  EXPECT_EQ(lifted.touches[0].phase, TouchPhase::Ended);
  // SDL's finger 43 is touch 1 for game code, and it keeps that number while the first finger
  // ends.
  EXPECT_EQ(lifted.touches[1].fingerId, 1);
  EXPECT_EQ(Step().touches.size(), 1u);
}

TEST_F(SdlInput, AQuickClickIsNotLostAndFocusLossCancels) {
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  // Both events arrive before a single frame. The end waits for the next frame, so the click is
  // seen as a Began and then an Ended.
  Mouse(SDL_MOUSEBUTTONUP, 10, 10);
  EXPECT_EQ(Step().touches.at(0).phase, TouchPhase::Began);
  EXPECT_EQ(Step().touches.at(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Step().touches.empty());

  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  Step();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = windowId;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&focus);
  // The button is still down here; losing focus alone ends the touch, and as Canceled rather than
  // Ended.
  EXPECT_EQ(Step().touches.at(0).phase, TouchPhase::Canceled);
  Mouse(SDL_MOUSEBUTTONUP, 10, 10);
  EXPECT_TRUE(Step().touches.empty()) << "the release after a cancel is not a second end";
}

}  // namespace
