/*
 * Drives a toggle and a text field through taps and the editing calls of engine::UI(), and checks
 * that a change is reported once to both a subscriber and a target object's method given by name.
 * The fixture's counter counts the named calls, while its reader counts frames in which touches
 * reached the game, so a tap taken by a control must leave the reader unchanged.
 */
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::TouchPhase;

class Controls : public uitest::UiFixture {};

TEST_F(Controls, AToggleFlipsOnATapAndReportsEveryChangeOnce) {
  engine::GameObject* object = Element("FaceUs", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100});
  auto* toggle = object->AddComponent<engine::Toggle>();
  toggle->onValueChangedTarget = counter;
  toggle->onValueChangedMethod = "Count";
  std::vector<bool> reported;
  toggle->onValueChanged.Subscribe([&](bool on) { reported.push_back(on); });

  Tap(ScreenCenterOf(object));
  EXPECT_TRUE(toggle->isOn);
  Tap(ScreenCenterOf(object));
  toggle->SetIsOn(false);  // no change
  toggle->SetIsOnWithoutNotify(true);
  toggle->SetIsOn(false);
  // The two taps give true and false; setting false again is silent, as is SetIsOnWithoutNotify,
  // so the third report comes from the last call going from true to false.
  EXPECT_EQ(reported, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(counter->count, 3);
  EXPECT_EQ(reader->framesWithTouches(), 0);
}

TEST_F(Controls, AnInputFieldCommitsWhatWasTypedOnEnterOrATapElsewhere) {
  engine::GameObject* object = Element("WaitTime", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
  auto* field = object->AddComponent<engine::InputField>();
  field->text = "0.05";
  field->onEndEditTarget = counter;
  field->onEndEditMethod = "Count";
  std::vector<std::string> commits;
  field->onEndEdit.Subscribe([&](const std::string& text) { commits.push_back(text); });
  auto& ui = engine::UI();

  Tap(ScreenCenterOf(object));
  ASSERT_TRUE(field->isFocused());
  for (int i = 0; i < 4; ++i) ui.DeleteBackward();
  ui.InsertText("0.2");
  ui.SubmitEditing();
  EXPECT_FALSE(field->isFocused());

  Tap(ScreenCenterOf(object));
  // Typed after the committed 0.2, giving 0.25.
  ui.InsertText("5");
  Tap({270, 100});  // beside the field: commits, and is the game's touch
  EXPECT_EQ(reader->framesWithTouches(), 2);

  Tap(ScreenCenterOf(object));
  ui.InsertText("99");
  // Cancelling brings back the text from before this edit and reports nothing.
  ui.CancelEditing();
  EXPECT_EQ(field->text, "0.25");

  EXPECT_EQ(commits, (std::vector<std::string>{"0.2", "0.25"}));
  EXPECT_EQ(counter->count, 2);

  // Hidden while edited: the edit ends without a commit.
  Tap(ScreenCenterOf(object));
  object->SetActive(false);
  world.Frame();
  EXPECT_EQ(ui.focusedField(), nullptr);
  EXPECT_EQ(commits.size(), 2u);
}

TEST_F(Controls, ContentTypesLimitWhatTypingAccepts) {
  struct Case {
    const char* contentType;
    int characterLimit;
    const char* typed;
    const char* expected;
  };
  // A minus is kept just at the start and a decimal point once: as an integer, -12-3.4x loses its
  // second minus, the point and the x to give -1234. A limit of 0 means no limit.
  const Case cases[] = {
      {"Standard", 0, "abc 1.5é", "abc 1.5é"},
      {"Standard", 3, "abcdé", "abc"},
      {"IntegerNumber", 0, "-12-3.4x", "-1234"},
      {"DecimalNumber", 0, "-3.9.1e", "-3.91"},
      {"DecimalNumber", 0, "letters", ""},
  };
  engine::GameObject* object = Element("Field", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
  auto* field = object->AddComponent<engine::InputField>();
  for (const Case& test : cases) {
    field->contentType = test.contentType;
    field->characterLimit = test.characterLimit;
    field->text.clear();
    engine::UI().Focus(field);
    engine::UI().InsertText(test.typed);
    engine::UI().SubmitEditing();
    EXPECT_EQ(field->text, test.expected) << test.contentType << " typing " << test.typed;
  }
  // é takes two bytes in UTF-8, so removing one byte would leave a broken character.
  field->text = "aé";
  engine::UI().Focus(field);
  engine::UI().DeleteBackward();
  EXPECT_EQ(field->text, "a") << "backspace removes a whole character";
}

}  // namespace
