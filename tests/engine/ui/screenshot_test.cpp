// Renders a lit scene with the UI over it offscreen (GL, ImGui) and checks the UI's pixels.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/render/primitives.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_overlay.h"
#include "engine/window/window.h"
#include "tests/engine/render/render_test_support.h"

namespace {

using namespace render_test;
using engine::RectTransform;
using engine::UiRect;

class UiScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterOnce();
    window = std::make_unique<engine::Window>(engine::WindowOptions{270, 480, "ui test", false, false});
    world = std::make_unique<engine::World>();
    render = &world->GetSystem<engine::RenderSystem>();
    render->UseWindow(window.get());
    overlay = std::make_unique<engine::UiOverlay>(*world, *window);

    auto ground = std::make_shared<engine::Material>("standard");
    ground->SetColor(engine::Color(0.8f, 0.8f, 0.8f, 1.0f));
    AddMeshObject(*world, "Ground", engine::CreatePlaneMesh(glm::vec2(12.0f)), ground);
    camera = AddMainCamera(*world, glm::vec3(0.0f, 5.0f, -7.0f), glm::vec3(0.0f, 0.8f, 0.0f));
    AddSun(*world, glm::vec3(50.0f, 35.0f, 0.0f));
    canvas = world->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  void TearDown() override {
    overlay.reset();
    world.reset();
    window.reset();
  }

  engine::GameObject* Element(const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                              engine::GameObject* parent = nullptr) {
    engine::GameObject* object = world->CreateObject(name, &(parent ? parent : canvas)->transform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = anchor;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return object;
  }
  UiRect ScreenRect(engine::GameObject* object) {
    return engine::UI().ScreenRect(*object->GetComponent<RectTransform>());
  }
  // Pixels inside `rect` (screen pixels) for which `test` holds, and the middle of their columns.
  template <typename Test>
  int Count(const Frame& frame, const UiRect& rect, Test test, float* middleX = nullptr) {
    int count = 0;
    int left = frame.size.x, right = -1;
    for (int y = int(rect.min.y) + 1; y < int(rect.max.y) - 1; ++y)
      for (int x = int(rect.min.x) + 1; x < int(rect.max.x) - 1; ++x)
        if (test(frame.At(x, y))) {
          ++count;
          left = std::min(left, x);
          right = std::max(right, x);
        }
    if (middleX) *middleX = 0.5f * float(left + right);
    return count;
  }

  // Pixels outside `rect` and its edge pixels for which `test` holds.
  template <typename Test>
  int CountOutside(const Frame& frame, const UiRect& rect, Test test) {
    int count = 0;
    for (int y = 0; y < frame.size.y; ++y)
      for (int x = 0; x < frame.size.x; ++x) {
        const bool near = x >= int(rect.min.x) - 1 && x <= int(rect.max.x) && y >= int(rect.min.y) - 1 && y <= int(rect.max.y);
        if (!near && test(frame.At(x, y))) ++count;
      }
    return count;
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::UiOverlay> overlay;
  engine::RenderSystem* render = nullptr;
  engine::Camera* camera = nullptr;
  engine::GameObject* canvas = nullptr;
};

bool IsWhite(const glm::vec3& c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }
bool IsDark(const glm::vec3& c) { return Brightness(c) < 0.12f; }
bool IsGreen(const glm::vec3& c) { return c.g > 0.5f && c.r < 0.3f && c.b < 0.3f; }
bool IsYellow(const glm::vec3& c) { return c.r > 0.7f && c.g > 0.7f && c.b < 0.3f; }

TEST_F(UiScreenshot, TextsAndAFilledImageShowOverTheScene) {
  EXPECT_TRUE(overlay->usingDejaVuFonts());
  // A caption: white bold text on a dark panel at the top.
  engine::GameObject* panel = Element("Panel", {0.5f, 1.0f}, {0, -250}, {900, 300});
  panel->AddComponent<engine::Image>()->color = engine::Color(0.05f, 0.05f, 0.08f, 1.0f);
  engine::GameObject* caption = Element("Caption", {0.5f, 0.5f}, {0, 0}, {900, 300}, panel);
  auto* text = caption->AddComponent<engine::Text>();
  text->text = "LEVEL 7";
  text->fontSize = 160;
  text->bold = true;
  // A progress bar at the bottom, half full.
  engine::GameObject* bar = Element("Bar", {0.5f, 0.0f}, {0, 200}, {800, 80});
  auto* fill = bar->AddComponent<engine::Image>();
  fill->color = engine::Color(0.1f, 0.8f, 0.2f, 1.0f);
  fill->SetFillAmount(0.5f);
  // A yellow label above the ground, facing the camera.
  engine::GameObject* label = world->CreateObject("Label");
  label->transform().SetPosition({0.0f, 1.5f, 0.0f});
  auto* labelText = label->AddComponent<engine::Text>();
  labelText->text = "3x";
  labelText->fontSize = 100;
  labelText->bold = true;
  labelText->color = engine::Color(1.0f, 0.9f, 0.1f, 1.0f);
  label->AddComponent<engine::WorldText>()->faceCamera = true;

  const auto path = (std::filesystem::temp_directory_path() / "slicerun_ui_test" / "ui.png").string();
  render->RequestScreenshot(path);
  world->Frame();
  const Frame frame = ReadFrame(*render);
  ASSERT_EQ(frame.size, glm::ivec2(270, 480));

  const UiRect panelRect = ScreenRect(panel);
  EXPECT_NEAR(panelRect.center().y, 480 - 62.5f, 0.5f);
  float textCentreX = 0.0f;
  const int panelPixels = int(panelRect.size().x * panelRect.size().y);
  const int white = Count(frame, panelRect, IsWhite, &textCentreX);
  const int dark = Count(frame, panelRect, IsDark);
  EXPECT_GT(white, panelPixels / 30) << "the caption's glyphs";
  EXPECT_GT(dark, panelPixels / 2) << "the panel around them";
  EXPECT_NEAR(textCentreX, panelRect.center().x, 3.0f) << "centred";

  const UiRect barRect = ScreenRect(bar);
  const UiRect filled{barRect.min, {barRect.center().x - 2, barRect.max.y}};
  const UiRect empty{{barRect.center().x + 2, barRect.min.y}, barRect.max};
  const int filledPixels = int(filled.size().x * filled.size().y);
  EXPECT_GT(Count(frame, filled, IsGreen), filledPixels * 8 / 10);
  EXPECT_EQ(Count(frame, empty, IsGreen), 0) << "the right half is not filled";

  const glm::vec2 labelPoint(camera->WorldToScreenPoint(label->transform().position()));
  const UiRect around{labelPoint - glm::vec2(30.0f), labelPoint + glm::vec2(30.0f)};
  EXPECT_GT(Count(frame, around, IsYellow), 40) << "the world label";
  EXPECT_EQ(Count(frame, UiRect{{0, 0}, {270, 480}}, IsYellow), Count(frame, around, IsYellow)) << "only there";

  // Hidden objects are not drawn.
  panel->SetActive(false);
  label->SetActive(false);
  world->Frame();
  const Frame hidden = ReadFrame(*render);
  EXPECT_EQ(Count(hidden, panelRect, IsDark), 0);
  EXPECT_EQ(Count(hidden, around, IsYellow), 0);
}

// The UI's notice is a dark band with white text across the top, over every canvas, and goes when
// it is cleared.
TEST_F(UiScreenshot, TheNoticeShowsOverEverythingAtTheTop) {
  engine::GameObject* cover = Element("Cover", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
  cover->AddComponent<engine::Image>()->color = engine::Color(0.1f, 0.8f, 0.2f, 1.0f);
  const UiRect top{{0.0f, 480.0f - 24.0f}, {270.0f, 480.0f}};
  const UiRect below{{0.0f, 0.0f}, {270.0f, 480.0f - 50.0f}};
  const int topPixels = int(top.size().x * top.size().y);
  engine::UI().SetNotice("progress cannot be saved: the disk is full");
  world->Frame();
  const Frame shown = ReadFrame(*render);
  EXPECT_GT(Count(shown, top, IsDark), topPixels / 2) << "the band";
  EXPECT_GT(Count(shown, top, IsWhite), topPixels / 50) << "the text";
  EXPECT_EQ(Count(shown, top, IsGreen), 0) << "over the canvas";
  EXPECT_EQ(Count(shown, below, IsDark), 0) << "only at the top";

  engine::UI().SetNotice("");
  world->Frame();
  const Frame cleared = ReadFrame(*render);
  EXPECT_EQ(Count(cleared, top, IsDark), 0);
  EXPECT_GT(Count(cleared, top, IsGreen), topPixels * 9 / 10);
}

// A text longer than its input field is cut at the field's edges (the draw command's clip
// rectangle, whose GL scissor box counts rows from the bottom), above and below the screen's middle.
TEST_F(UiScreenshot, AnInputFieldsLongTextIsCutAtTheFieldsEdges) {
  Element("Cover", {0.5f, 0.5f}, {0, 0}, {1080, 1920})->AddComponent<engine::Image>()->color =
      engine::Color(0.05f, 0.05f, 0.08f, 1.0f);
  for (float height : {600.0f, -600.0f}) {
    SCOPED_TRACE(height);
    engine::GameObject* field = Element("Field", {0.5f, 0.5f}, {0, height}, {400, 120});
    auto* input = field->AddComponent<engine::InputField>();
    input->text = "WWWWWWWWWWWWWWWWWWWWWWWW";
    input->fontSize = 80;
    input->textColor = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    world->Frame();
    const Frame frame = ReadFrame(*render);
    const UiRect box = ScreenRect(field);
    EXPECT_GT(Count(frame, box, IsWhite), int(box.size().x * box.size().y) / 20) << "the text within the field";
    EXPECT_EQ(CountOutside(frame, box, IsWhite), 0) << "cut at the field's edges";
    field->SetActive(false);
  }
}

// ImGui's indices are 16 bits: a UI of more than 65,536 vertices draws its later shapes from a
// further block of vertices, and those shapes still show where they belong.
TEST_F(UiScreenshot, AUiOfMoreThanSixtyFiveThousandVerticesDrawsItsLastShapeInPlace) {
  // 17,000 small dark squares in the lower left corner, four vertices each, then a green one.
  for (int i = 0; i < 17000; ++i)
    Element("Square", {0.0f, 0.0f}, {60, 60}, {40, 40})->AddComponent<engine::Image>()->color =
        engine::Color(0.05f, 0.05f, 0.08f, 1.0f);
  engine::GameObject* last = Element("Last", {1.0f, 1.0f}, {-200, -300}, {240, 240});
  last->AddComponent<engine::Image>()->color = engine::Color(0.1f, 0.8f, 0.2f, 1.0f);
  world->Frame();
  const Frame frame = ReadFrame(*render);
  const UiRect box = ScreenRect(last);
  EXPECT_GT(Count(frame, box, IsGreen), int(box.size().x * box.size().y) * 8 / 10);
  EXPECT_EQ(CountOutside(frame, box, IsGreen), 0) << "only there";
}

}  // namespace
