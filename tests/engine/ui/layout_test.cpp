/*
 * Lays out rectangles on a canvas with a reference size of 1080 x 1920 and compares the results in
 * canvas units and in screen pixels, with y growing upwards. Layout() brings anchors, anchored
 * positions and Transforms together into rectangles and a list of nodes. Rectangles and hit tests
 * reflect the latest layout, so the tests call it after a change and before they look.
 */
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::RectTransform;
using engine::UiRect;

void ExpectRect(const UiRect& actual, const UiRect& expected, const std::string& what) {
  constexpr float kTolerance = 0.01f;
  EXPECT_NEAR(actual.min.x, expected.min.x, kTolerance) << what;
  EXPECT_NEAR(actual.min.y, expected.min.y, kTolerance) << what;
  EXPECT_NEAR(actual.max.x, expected.max.x, kTolerance) << what;
  EXPECT_NEAR(actual.max.y, expected.max.y, kTolerance) << what;
}

class Layout : public uitest::UiFixture {};

TEST_F(Layout, AnchorsPlaceRectanglesOnTheCanvasAndTheCanvasCoversEveryScreenToItsEdges) {
  // A button pinned to the top-right corner, a bar stretched along the bottom edge, inside the
  // button a half-scale child that fills it less a 10-pixel margin, and a centred panel.
  engine::GameObject* corner = Element("Corner", {1, 1}, {1, 1}, {-40, -40}, {200, 100});
  corner->AddComponent<engine::Image>()->raycastTarget = true;
  engine::GameObject* bar = Element("Bar", {0, 0}, {0.5f, 0}, {0, 0}, {0, 150});
  // With the anchors at x 0 and 1, the size is added to the span between them: a width of 0 covers
  // the full 1080.
  bar->GetComponent<RectTransform>()->anchorMax = {1, 0};
  bar->AddComponent<engine::Image>()->raycastTarget = true;
  engine::GameObject* inner = Element("Inner", {0, 0}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, corner);
  // Anchored to the whole parent, 200 x 100 less 20 is 180 x 80; half scale about the centre (940,
  // 1830) leaves 90 x 40, from (895, 1810) to (985, 1850).
  inner->GetComponent<RectTransform>()->anchorMax = {1, 1};
  inner->transform().SetLocalScale(glm::vec3(0.5f));
  inner->AddComponent<engine::Image>()->raycastTarget = true;
  engine::GameObject* middle = Element("Middle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});

  engine::UI().Layout();
  // The pivot is the top-right corner, 40 in from the canvas corner: 1080 - 40 = 1040 and 1920 -
  // 40 = 1880, less the size for the minimum.
  ExpectRect(corner->GetComponent<RectTransform>()->canvasRect(), UiRect{{840, 1780}, {1040, 1880}}, "corner");
  ExpectRect(bar->GetComponent<RectTransform>()->canvasRect(), UiRect{{0, 0}, {1080, 150}}, "bar");
  ExpectRect(inner->GetComponent<RectTransform>()->canvasRect(), UiRect{{895, 1810}, {985, 1850}}, "inner");
  EXPECT_FLOAT_EQ(inner->GetComponent<RectTransform>()->canvasScale(), 0.5f);
  EXPECT_NEAR(corner->transform().position().x, 1040, 0.01f) << "world positions are canvas pixels";

  struct Screen {
    glm::vec2 size;
    engine::SafeInsets insets;  // screen pixels
    float scale;                // screen pixels per reference pixel
    glm::vec2 canvas;           // the canvas's size in reference pixels
  };
  // The scale is the smaller of width / 1080 and height / 1920, so the reference area fits and the
  // other side grows: 1200 x 1000 takes 0.5208 over 1.11, and 1200 / 0.5208 makes the canvas 2304
  // wide.
  const Screen screens[] = {
      {{540, 960}, {}, 0.5f, {1080, 1920}},                   // the default window: the reference aspect
      {{1200, 1000}, {}, 1000.0f / 1920, {2304, 1920}},        // a wide window: the canvas widens
      {{1080, 2340}, {}, 1.0f, {1080, 2340}},                  // a 9:19.5 phone: it grows taller
      {{1080, 2520}, {0, 0, 90, 60}, 1.0f, {1080, 2520}},      // 9:21 with a notch and a home bar
  };
  for (const Screen& screen : screens) {
    engine::Render().SetHeadlessScreenSize(glm::ivec2(screen.size));
    engine::UI().SetSafeInsets(screen.insets);
    engine::UI().Layout();
    const std::string label = "screen " + std::to_string(int(screen.size.x)) + "x" + std::to_string(int(screen.size.y));
    // Insets are in screen pixels, so dividing by the scale brings them to canvas units; the
    // anchors then work from these edges instead of the canvas's own.
    const float top = screen.canvas.y - screen.insets.top / screen.scale;
    const float bottom = screen.insets.bottom / screen.scale;
    auto onScreen = [&](const UiRect& rect) { return UiRect{rect.min * screen.scale, rect.max * screen.scale}; };
    const UiRect cornerCanvas{{screen.canvas.x - 240, top - 140}, {screen.canvas.x - 40, top - 40}};
    const UiRect barCanvas{{0, bottom}, {screen.canvas.x, bottom + 150}};
    // Centred between the safe edges, so uneven insets move it: with 90 and 60 on a height of 2520
    // its centre is 15 off the canvas's.
    const UiRect middleCanvas{glm::vec2(screen.canvas.x / 2, (top + bottom) / 2) - 200.0f,
                              glm::vec2(screen.canvas.x / 2, (top + bottom) / 2) + 200.0f};
    ExpectRect(engine::UI().ScreenRect(*corner->GetComponent<RectTransform>()), onScreen(cornerCanvas), label + " corner");
    ExpectRect(engine::UI().ScreenRect(*bar->GetComponent<RectTransform>()), onScreen(barCanvas), label + " bar");
    ExpectRect(middle->GetComponent<RectTransform>()->canvasRect(), middleCanvas, label + " middle");
    // At the centre the child on top wins; two pixels inside the button's lower-left corner lies
    // outside the inset child, so the parent is hit.
    EXPECT_EQ(engine::UI().HitTest(onScreen(cornerCanvas).center()), inner) << label;
    EXPECT_EQ(engine::UI().HitTest(onScreen(cornerCanvas).min + glm::vec2(2.0f)), corner) << label;
    EXPECT_EQ(engine::UI().HitTest(onScreen(barCanvas).center()), bar) << label;
    EXPECT_EQ(engine::UI().HitTest(screen.size - glm::vec2(1.0f)), nullptr) << label;
  }
  // A canvas that ignores the safe area covers the notch too.
  canvas->GetComponent<engine::Canvas>()->fitSafeArea = false;
  engine::UI().Layout();
  // The last screen, 1080 x 2520 at scale 1, is still set, so the top is now 2520 - 40 = 2480,
  // with no inset taken off.
  ExpectRect(corner->GetComponent<RectTransform>()->canvasRect(), UiRect{{840, 2380}, {1040, 2480}}, "corner under the notch");
}

TEST_F(Layout, TheTransformAndTheAnchoredPositionFollowEachOther) {
  engine::GameObject* label = Element("Label", {0.5f, 0}, {0.5f, 0.5f}, {0, 300}, {400, 100});
  engine::UI().Layout();
  EXPECT_EQ(glm::vec2(label->transform().position()), glm::vec2(540, 300));

  // A tween or game code moves the Transform: the layout keeps it there.
  label->transform().SetPosition({540, 800, 0});
  engine::UI().Layout();
  auto* rect = label->GetComponent<RectTransform>();
  EXPECT_EQ(rect->anchoredPosition, glm::vec2(0, 800));
  EXPECT_EQ(rect->canvasRect().center(), glm::vec2(540, 800));

  // Code writes the anchored position: the Transform follows.
  rect->anchoredPosition = {100, 100};
  engine::UI().Layout();
  EXPECT_EQ(glm::vec2(label->transform().position()), glm::vec2(640, 100));

  // Copies: one placed by its template's anchored position, one made at a position.
  engine::GameObject* copy = world.Instantiate(*label, &canvas->transform());
  engine::GameObject* placed = world.Instantiate(*label, glm::vec3(200, 1500, 0), glm::quat(1, 0, 0, 0), &canvas->transform());
  engine::UI().Layout();
  EXPECT_EQ(copy->GetComponent<RectTransform>()->canvasRect().center(), glm::vec2(640, 100));
  EXPECT_EQ(placed->GetComponent<RectTransform>()->canvasRect().center(), glm::vec2(200, 1500));
  // Worked back from the position given: 200 - 540 = -340, with the anchor's y at 0.
  EXPECT_EQ(placed->GetComponent<RectTransform>()->anchoredPosition, glm::vec2(-340, 1500));
}

TEST_F(Layout, HiddenObjectsAndTheirChildrenAreNotLaidOutNorTouched) {
  engine::GameObject* panel = Element("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600});
  engine::GameObject* button = Element("Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, panel);
  button->AddComponent<engine::Button>();
  const glm::vec2 center = ScreenCenterOf(button);
  EXPECT_EQ(engine::UI().HitTest(center), button);

  panel->SetActive(false);
  engine::UI().Layout();
  EXPECT_EQ(engine::UI().HitTest(center), nullptr);
  for (const engine::UiNode& node : engine::UI().nodes()) EXPECT_NE(node.object, button);

  panel->SetActive(true);
  // The canvas object stays active; disabling its component alone removes every node.
  canvas->GetComponent<engine::Canvas>()->SetEnabled(false);
  engine::UI().Layout();
  EXPECT_TRUE(engine::UI().nodes().empty());
}

}  // namespace
