/*
 * Checks that scripted strokes, direct bot commands and mouse-axis spans reach game code as the
 * right touch phases, positions and axis values. The fixture installs a provider in a world's
 * input system and keeps a raw pointer to it for scripting. Tests queue actions first, then run
 * frames and compare a short text per frame, so a mismatch shows the whole sequence. The order
 * matters, because an action takes effect in a later frame than the one already run.
 */
#include <cmath>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/scripted_input_provider.h"

namespace enginetest {
namespace {

using engine::ScriptedInputProvider;
using engine::TouchPhase;

const char* Name(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  // Reached only by a value outside the enumerators, which then shows up as "?" in the compared
  // text.
  return "?";
}

class ScriptedInputTest : public ::testing::Test {
 protected:
  // An eighth of a second is exact in binary, so frame times add up without rounding and a press
  // at 0.25 s falls exactly on frame 2.
  explicit ScriptedInputTest(float frameSeconds = 0.125f) {
    world.SetFixedFrameTime(frameSeconds);
    auto provider = std::make_unique<ScriptedInputProvider>();
    // The pointer is taken before ownership moves to the input system. It stays usable as long as
    // that system keeps this provider, so a test must not install another one and go on using
    // script.
    script = provider.get();
    input().SetProvider(std::move(provider));
  }
  engine::InputSystem& input() { return world.GetSystem<engine::InputSystem>(); }

  // Runs a frame and describes its touches: "Began 100,200 d0,0 #0 | ..." ("-" for none).
  std::string Step() {
    world.Frame();
    std::string text;
    for (int i = 0; i < input().touchCount(); ++i) {
      const engine::Touch& touch = input().GetTouch(i);
      if (!text.empty()) text += " | ";
      // Rounding to whole pixels keeps float noise from interpolated positions out of the expected
      // strings.
      const auto whole = [](float value) { return std::to_string(std::lround(value)); };
      text += std::string(Name(touch.phase)) + " " + whole(touch.position.x) + "," + whole(touch.position.y) + " d" +
              whole(touch.deltaPosition.x) + "," + whole(touch.deltaPosition.y) + " #" + std::to_string(touch.fingerId);
    }
    return text.empty() ? "-" : text;
  }
  std::vector<std::string> Steps(int count) {
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) result.push_back(Step());
    return result;
  }

  engine::World world;
  ScriptedInputProvider* script = nullptr;
};

TEST_F(ScriptedInputTest, DragBySecondsGoesThroughEveryPhase) {
  // The drag covers 200 pixels in 0.5 s, which is four frames of 50 pixels. Times run on from the
  // press: 0.25 plus 0.5 plus 0.125 puts the release at 0.875 s, frame 7.
  script->Press({100, 200}, 0.25).DragTo({300, 200}, 0.5).Hold(0.125).Release();
  EXPECT_EQ(Steps(8), (std::vector<std::string>{
                          "-",                          // 0.125
                          "Began 100,200 d0,0 #0",      // 0.25: the press
                          "Moved 150,200 d50,0 #0",     // a quarter of the drag
                          "Moved 200,200 d50,0 #0",
                          "Moved 250,200 d50,0 #0",
                          "Moved 300,200 d50,0 #0",     // 0.75: arrived
                          "Ended 300,200 d0,0 #0",      // 0.875: released after the hold
                          "-",
                      }));
  EXPECT_TRUE(script->IsIdle());
}

TEST_F(ScriptedInputTest, FrameClockHoldsAreStationaryAndStrokesFollowEachOther) {
  // Counting from the press, 2 + 2 + 1 makes frame 5 both the end of the drag and the release. The
  // touch therefore ends with its last 10 pixels as delta instead of showing a separate Moved.
  script->PressAtFrame({10, 10}, 2).Hold(2).DragTo({20, 10}, 1).Release();
  script->PressAtFrame({50, 60}, 5).Release();  // same finger, pressed in the frame the first ends
  EXPECT_EQ(Steps(7), (std::vector<std::string>{
                          "-",
                          "Began 10,10 d0,0 #0",
                          "Stationary 10,10 d0,0 #0",
                          "Stationary 10,10 d0,0 #0",
                          "Ended 20,10 d10,0 #0",
                          "Began 50,60 d0,0 #0",  // one frame later, as a new touch
                          "Ended 50,60 d0,0 #0",
                      }));
}

TEST_F(ScriptedInputTest, TapsBetweenFramesAreNotLost) {
  // Frames fall at 0.25 and 0.375 s, so 0.3 is first seen in frame 3. The release is due in the
  // same frame but is held back to frame 4, so game code sees both phases.
  script->Press({5, 5}, 0.3).Release();  // down and up between frames 2 and 3
  EXPECT_EQ(Steps(4), (std::vector<std::string>{"-", "-", "Began 5,5 d0,0 #0", "Ended 5,5 d0,0 #0"}));

  script->HoldTouch({7, 8}, 3);
  script->ReleaseTouch(3);
  EXPECT_EQ(Steps(3), (std::vector<std::string>{"Began 7,8 d0,0 #3", "Ended 7,8 d0,0 #3", "-"}));
}

TEST_F(ScriptedInputTest, ImmediateModeFollowsTheBot) {
  script->HoldTouch({100, 100});
  EXPECT_EQ(Step(), "Began 100,100 d0,0 #0");
  script->HoldTouch({120, 100});
  EXPECT_EQ(Step(), "Moved 120,100 d20,0 #0");
  EXPECT_EQ(Step(), "Stationary 120,100 d0,0 #0");  // still held where it was
  EXPECT_FALSE(script->IsIdle());
  script->ReleaseTouch();
  EXPECT_EQ(Step(), "Ended 120,100 d0,0 #0");
  EXPECT_EQ(Step(), "-");
  EXPECT_TRUE(script->IsIdle());
}

TEST_F(ScriptedInputTest, FingersAreListedInPressOrderAndMultiTouchCanBeOff) {
  script->PressAtFrame({1, 1}, 1, /*fingerId=*/7).Hold(3).Release();
  script->PressAtFrame({2, 2}, 2, /*fingerId=*/2).Hold(4).Release();
  EXPECT_EQ(Step(), "Began 1,1 d0,0 #7");
  // Finger 7 stays first although its id is higher, because the list follows the order of
  // pressing.
  EXPECT_EQ(Step(), "Stationary 1,1 d0,0 #7 | Began 2,2 d0,0 #2");
  input().multiTouchEnabled = false;
  EXPECT_EQ(Step(), "Stationary 1,1 d0,0 #7");
  EXPECT_EQ(Step(), "Ended 1,1 d0,0 #7");
  // Finger 2 went down in frame 2 and holds until frame 6. While hidden it kept its state, so in
  // frame 5 it appears as Stationary and not as a new Began.
  EXPECT_EQ(Step(), "Stationary 2,2 d0,0 #2");  // now the first finger down
}

TEST_F(ScriptedInputTest, BadScriptsAreRefusedWithTheReason) {
  script->Press({0, 0}, 1.0).Hold(1.0).Release();
  // Turns an action into text, the reason or "accepted", so both outcomes can be checked the same
  // way. Other exception types pass through and fail the test.
  const auto refusal = [](const auto& action) {
    try {
      action();
    } catch (const std::invalid_argument& error) {
      return std::string(error.what());
    }
    return std::string("accepted");
  };
  EXPECT_NE(refusal([&] { script->Press({0, 0}, 1.5); }).find("before its previous stroke"), std::string::npos);
  // Fingers 4, 5 and 6 are used for the separate cases, so the stroke already queued on finger 0
  // cannot be what causes the refusal.
  EXPECT_NE(refusal([&] { script->Press({0, 0}, -1.0, 4); }).find("-1"), std::string::npos);
  EXPECT_NE(refusal([&] { script->Press({0, 0}, 1.0, 5).DragTo({1, 1}, -0.5); }).find("drag duration"),
            std::string::npos);
  script->Press({0, 0}, 1.0, 6);  // never released
  EXPECT_NE(refusal([&] { script->Press({0, 0}, 9.0, 6); }).find("never released"), std::string::npos);
  // The first stroke ends at 1.0 + 1.0 = 2.0 s, and a press at exactly that time is allowed. It
  // also shows that the refused press at 1.5 left no open stroke behind on finger 0.
  EXPECT_EQ(refusal([&] { script->Press({0, 0}, 2.0).Release(); }), "accepted");
}

class ScriptedMouseXTest : public ScriptedInputTest {
 protected:
  ScriptedMouseXTest() : ScriptedInputTest(1.0f / 60.0f) {}
  float MouseXAfterFrame() {
    world.Frame();
    return input().GetAxis("Mouse X");
  }
};

TEST_F(ScriptedMouseXTest, AxisSpansOneShotsAndDragsAddUp) {
  script->MouseXFrames(3.0f, 10, 20);
  script->MouseX(0.5f, 1.0, 1.5);  // frames 60 up to 89: frame times are sums of float sixtieths
  // Entry 0 stays unused so that the index equals the frame number; frames 1 to 99 need 100
  // entries.
  std::vector<float> perFrame(100);
  for (int frame = 1; frame <= 99; ++frame) {
    // Added before frame 30 runs, so that frame reports it, and it is gone in frame 31.
    if (frame == 30) script->AddMouseX(-1.0f);
    perFrame[frame] = MouseXAfterFrame();
  }
  EXPECT_EQ(perFrame[9], 0.0f);
  EXPECT_EQ(perFrame[10], 3.0f);
  // Both ends of a frame span are included: frame 20 still reports 3 and frame 21 is back to 0.
  EXPECT_EQ(perFrame[20], 3.0f);
  EXPECT_EQ(perFrame[21], 0.0f);
  EXPECT_EQ(perFrame[30], -1.0f);
  EXPECT_EQ(perFrame[31], 0.0f);
  EXPECT_EQ(perFrame[59], 0.0f);
  EXPECT_EQ(perFrame[60], 0.5f);
  EXPECT_EQ(perFrame[89], 0.5f);
  EXPECT_EQ(perFrame[90], 0.0f);

  script->SetMouseXPerPixel(0.1f);
  // The press is placed on the very next frame, since 99 frames have already run.
  const long long next = world.time().frameCount + 1;
  script->PressAtFrame({100, 0}, next).DragTo({160, 0}, 2).Release();
  EXPECT_EQ(MouseXAfterFrame(), 0.0f);  // Began: no movement yet
  // 60 pixels over two frames are 30 per frame, and 30 times 0.1 gives 3.0.
  EXPECT_FLOAT_EQ(MouseXAfterFrame(), 3.0f);  // 30 px to the right
}

}  // namespace
}  // namespace enginetest
