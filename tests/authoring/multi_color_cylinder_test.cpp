// The two-colour cylinder's segment layout from its length and build window.
#include <gtest/gtest.h>

#include "authoring/authoring_error.h"
#include "authoring_fixture.h"

namespace {

using authoringtest::AuthoringTest;

// Checks how AlignColors turns a length and a build window, given as fractions of that length,
// into position, scale and visibility for three segments. The table cases run through one
// parameterized test that recomputes the expected spans, while the later tests cover a root away
// from the origin, repeated calls and refused input. Fields are set first and take effect only
// when AlignColors is called. The call may also write back greenPercentTo, so expectations read
// that field afterwards.
struct WindowCase {
  const char* name;
  float from, to;
  bool lowShown, middleShown, highShown;
  float storedTo;  // greenPercentTo after the call
};

class MultiColorCylinderTest : public AuthoringTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(MultiColorCylinderTest, SegmentsCoverTheirPartsOfTheLength) {
  const WindowCase& c = GetParam();
  auto* cylinder = Cylinder("Cylinder");
  cylinder->length = 4.0f;
  cylinder->greenPercentFrom = c.from;
  cylinder->greenPercentTo = c.to;
  cylinder->AlignColors();

  EXPECT_FLOAT_EQ(cylinder->greenPercentTo, c.storedTo);
  engine::GameObject& root = cylinder->gameObject();
  const bool shown[3] = {c.lowShown, c.middleShown, c.highShown};
  // World x from -L/2: each segment's centre and half length (local y scale) match its share.
  const float f = c.from, t = cylinder->greenPercentTo;
  // For the Middle case, 0.25 to 0.75 of length 4, the spans are -2..-1, -1..1 and 1..2. In the
  // case from 0.6 to 0.2, t is the stored 0.6, so the middle span starts and ends at 0.4 and has
  // no length.
  const float starts[3] = {-2.0f, -2.0f + 4.0f * f, -2.0f + 4.0f * t};
  const float ends[3] = {-2.0f + 4.0f * f, -2.0f + 4.0f * t, 2.0f};
  for (std::size_t i = 0; i < 3; ++i) {
    engine::Transform& segment = Child(root, i).transform();
    EXPECT_EQ(segment.gameObject().activeSelf(), shown[i]) << "segment " << i;
    EXPECT_NEAR(segment.position().x, (starts[i] + ends[i]) * 0.5f, 1e-5f) << "segment " << i;
    EXPECT_NEAR(segment.localScale().y * 2.0f, ends[i] - starts[i], 1e-5f) << "segment " << i;
    EXPECT_FLOAT_EQ(segment.localScale().x, 0.5f);  // the cross-section is left alone
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MultiColorCylinderTest,
    ::testing::Values(WindowCase{"WholeLengthBuild", 0.0f, 1.0f, false, true, false, 1.0f},
                      WindowCase{"EmptyWindow", 0.4f, 0.4f, true, false, true, 0.4f},
                      WindowCase{"WindowEndingBeforeItStartsIsClosed", 0.6f, 0.2f, true, false, true, 0.6f},
                      WindowCase{"Defaults", 0.0f, 0.5f, false, true, true, 0.5f},
                      WindowCase{"Middle", 0.25f, 0.75f, true, true, true, 0.75f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MultiColorCylinderTest, SegmentsArePlacedAboutTheTrackCentreWhereverTheRootStands) {
  auto* cylinder = Cylinder("Cylinder", nullptr, glm::vec3(3.0f, 1.0f, 7.0f));
  cylinder->length = 2.0f;
  cylinder->greenPercentFrom = 0.5f;
  cylinder->greenPercentTo = 1.0f;
  cylinder->AlignColors();
  engine::Transform& middle = Child(cylinder->gameObject(), 1).transform();
  // Length 2 spans x from -1 to 1, and the window 0.5..1 covers 0..1 of it, hence the centre 0.5.
  // The root's own x of 3 adds nothing.
  EXPECT_NEAR(middle.position().x, 0.5f, 1e-6f);
  EXPECT_NEAR(middle.position().y, 1.0f, 1e-6f);  // y and z stay the root's
  EXPECT_NEAR(middle.position().z, 7.0f, 1e-6f);
}

TEST_F(MultiColorCylinderTest, HiddenSegmentsAreShownAgainWhenTheyGetALength) {
  auto* cylinder = Cylinder("Cylinder");
  cylinder->length = 3.0f;
  cylinder->greenPercentTo = 1.0f;
  cylinder->AlignColors();
  // The first call ended the window at 1, which left the last segment no length and hid it. This
  // window gives lengths 0.6, 1.8 and 0.6, so a second call has to switch hidden segments back on.
  cylinder->greenPercentFrom = 0.2f;
  cylinder->greenPercentTo = 0.8f;
  cylinder->AlignColors();
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(Child(cylinder->gameObject(), i).activeSelf());
}

TEST_F(MultiColorCylinderTest, ACylinderWithoutItsSegmentsOrWithAWindowBeyondItIsRefused) {
  auto* bare = Object("Bare")->AddComponent<authoring::MultiColorCylinder>();
  EXPECT_THROW(bare->AlignColors(), authoring::AuthoringError);
  auto* cylinder = Cylinder("Cylinder");
  cylinder->length = 3.0f;
  cylinder->greenPercentFrom = -0.1f;
  try {
    cylinder->AlignColors();
    // FAIL returns from the test instead of throwing, so the catch below sees only what
    // AlignColors throws.
    FAIL() << "a window starting before the cylinder was accepted";
  } catch (const authoring::AuthoringError& error) {
    EXPECT_EQ(error.field(), "MultiColorCylinder.greenPercentFrom");
    EXPECT_EQ(error.objectPath(), "Cylinder");
  }
}

}  // namespace
