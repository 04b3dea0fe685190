// The tuning panels: slot registration, reading typed entries and toggles back, the frame-rate
// readout, the two panels' visibility, one panel across scene loads, and value-change handlers of
// components that are gone.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "tuning/tweak.h"
#include "tuning/tweak2.h"

namespace {

using tuning::Tweak;
using tuning::Tweak2;
using tuning::TuningPanel;

// An entry counts only when the whole text is one finite decimal number: spaces around it, a
// single sign, a bare leading point and an exponent are accepted, while trailing letters, a second
// sign or point, "nan", "inf" and hexadecimal are refused. "1e40" is refused for its size, as the
// largest float is about 3.4e38.
TEST(TuningValueTest, EntriesParseAsNumbersOrNotAtAll) {
  struct Case {
    const char* text;
    bool parses;
    float value;
  };
  const Case cases[] = {
      {"0.2", true, 0.2f},   {"3.9", true, 3.9f},  {"-3.9", true, -3.9f}, {" 7 ", true, 7.0f},
      {"+2", true, 2.0f},    {"1e3", true, 1000.0f}, {".5", true, 0.5f},  {"abc", false, 0},
      {"", false, 0},        {"  ", false, 0},     {"1.2.3", false, 0},   {"3x", false, 0},
      {"--1", false, 0},     {"+-1", false, 0},    {"nan", false, 0},     {"inf", false, 0},
      {"1e40", false, 0},    {"0x10", false, 0},
  };
  for (const Case& entry : cases) {
    // None of the cases parses to 42, so a refused entry that still wrote to its output would show
    // up here.
    float value = 42.0f;
    EXPECT_EQ(tuning::TryParseValue(entry.text, value), entry.parses) << '"' << entry.text << '"';
    EXPECT_FLOAT_EQ(value, entry.parses ? entry.value : 42.0f) << '"' << entry.text << '"';
  }
  // The float nearest 0.05 is not exactly 0.05; the text must be the short form a person would
  // type, without the extra digits or trailing zeros.
  EXPECT_EQ(tuning::ValueText(0.05f), "0.05");
  EXPECT_EQ(tuning::ValueText(4.0f), "4");
  EXPECT_EQ(tuning::ValueText(-3.9f), "-3.9");
}

// Copies the slots back the way the gameplay owners do (an integer gap, two floats, a toggle).
class SlotOwner : public engine::Component {
 public:
  int xObstacleGap = 4;
  float swipeSpeed = 0.5f;
  float waitTime = 0.05f;
  bool faceUs = true;
  // Counts handler calls, so a test can tell one call per change from a missed or doubled one.
  int changes = 0;

  void Start() override {
    // Goes through the shared instance, so an owner made after a scene load subscribes to
    // whichever panel survived.
    Tweak::Instance->valueChange.Subscribe(this, &SlotOwner::OnValueChange);
    // Slots are numbered from 1 when registering but read from index 0 in the lists: slot 1 here
    // is ifValueList[0] in OnValueChange.
    Tweak::Instance->SetIF(1, static_cast<float>(xObstacleGap), "xGap");
    Tweak::Instance->SetIF(2, swipeSpeed, "Swipe Speed");
    Tweak::Instance->SetIF(3, waitTime, "WaitTime");
    Tweak::Instance->SetToggle(1, faceUs, "FaceUs");
  }
  void OnValueChange() {
    ++changes;
    const Tweak& panel = *Tweak::Instance;
    // The cast cuts toward zero, so 3.9 gives 3 and -3.9 gives -3, where rounding down would give
    // -4.
    xObstacleGap = static_cast<int>(panel.ifValueList[0]);
    swipeSpeed = panel.ifValueList[1];
    waitTime = panel.ifValueList[2];
    faceUs = panel.tList[0]->isOn;
  }
};

class TweakTest : public ::testing::Test {
 protected:
  // Frames of 1/50 s are what make the frame-rate readout's expected value 50.
  TweakTest() { world.SetFixedFrameTime(1.0f / 50.0f); }

  // A panel object as the scene builds it: the "Tweek Panel" child holding four labelled entries
  // and four labelled toggles, and the readout outside the panel.
  template <typename Panel>
  Panel* MakePanel(const std::string& name) {
    // Stays open until the function returns, so the child, the lists and the readout are all wired
    // within the batch. Tests count on the panel being hidden and its fourth toggle labelled as
    // soon as this returns, with no frame run.
    engine::World::LifecycleBatch batch(world);
    engine::GameObject* root = world.CreateObject(name);
    auto* panel = root->AddComponent<Panel>();
    engine::GameObject* body = world.CreateObject(Tweak::kPanelName, &root->transform());
    panel->tweakPanel = body;
    auto text = [&](const std::string& textName) {
      return world.CreateObject(textName, &body->transform())->AddComponent<engine::Text>();
    };
    for (int i = 0; i < TuningPanel::kSlotCount; ++i) {
      const std::string n = std::to_string(i + 1);
      panel->ifList[i] = world.CreateObject("Input " + n, &body->transform())->AddComponent<engine::InputField>();
      panel->ifTextList[i] = text("Value " + n);
      panel->ifIdentifierList[i] = text("Label " + n);
      panel->tList[i] = world.CreateObject("Toggle " + n, &body->transform())->AddComponent<engine::Toggle>();
      panel->tIdentifierList[i] = text("Toggle label " + n);
    }
    // The branch is dropped at compile time for Tweak2, so only Tweak needs a frameRateText
    // member.
    if constexpr (std::is_same_v<Panel, Tweak>)
      panel->frameRateText = world.CreateObject("FrameRate", &root->transform())->AddComponent<engine::Text>();
    return panel;
  }

  // The owner registers its values in Start, so a test runs a frame before it looks at the slots.
  SlotOwner* MakeOwner() { return world.CreateObject("Owner")->AddComponent<SlotOwner>(); }

  engine::World world;
};

TEST_F(TweakTest, RegisteredValuesShowInTheirSlots) {
  Tweak* panel = MakePanel<Tweak>("Tweak");
  EXPECT_FALSE(panel->tweakPanel->activeSelf());
  // The first panel keeps toggle slot 4 for its own readout, which leaves slots 1 to 3 for owners.
  EXPECT_EQ(panel->tIdentifierList[3]->text, "FrameRate");
  MakeOwner();
  world.Frame();
  EXPECT_EQ(panel->ifList[2]->text, "0.05");
  EXPECT_EQ(panel->ifTextList[2]->text, "0.05");
  EXPECT_EQ(panel->ifIdentifierList[2]->text, "WaitTime");
  EXPECT_FLOAT_EQ(panel->ifValueList[2], 0.05f);
  EXPECT_TRUE(panel->tList[0]->isOn);
  EXPECT_EQ(panel->tIdentifierList[0]->text, "FaceUs");
  // Valid slots are 1 to 4; 0 and 5 are the nearest numbers outside on either side.
  EXPECT_THROW(panel->SetIF(0, 1.0f, "zero"), std::out_of_range);
  EXPECT_THROW(panel->SetToggle(5, true, "five"), std::out_of_range);
}

TEST_F(TweakTest, TypedEntriesReachTheOwnersAtTheNextValueChange) {
  Tweak* panel = MakePanel<Tweak>("Tweak");
  SlotOwner* owner = MakeOwner();
  world.Frame();

  panel->ifList[2]->text = "0.2";
  panel->ifList[0]->text = "3.9";
  // Not a number, so slot 2 must keep its registered 0.5, in the owner as well as in the shown
  // value.
  panel->ifList[1]->text = "fast";
  panel->tList[0]->isOn = false;
  EXPECT_FLOAT_EQ(owner->waitTime, 0.05f);  // nothing is read before the change
  panel->OnValueChanged();
  EXPECT_FLOAT_EQ(owner->waitTime, 0.2f);
  EXPECT_EQ(panel->ifTextList[2]->text, "0.2");
  EXPECT_EQ(owner->xObstacleGap, 3);
  EXPECT_FLOAT_EQ(owner->swipeSpeed, 0.5f);
  EXPECT_EQ(panel->ifTextList[1]->text, "0.5");
  EXPECT_FALSE(owner->faceUs);

  panel->ifList[0]->text = "-3.9";
  panel->OnValueChanged();
  EXPECT_EQ(owner->xObstacleGap, -3);
  EXPECT_EQ(owner->changes, 2);
}

TEST_F(TweakTest, TheFrameRateToggleHidesTheReadoutWhichKeepsCounting) {
  Tweak* panel = MakePanel<Tweak>("Tweak");
  panel->tList[3]->isOn = true;
  panel->OnValueChanged();
  EXPECT_TRUE(panel->frameRateText->gameObject().activeSelf());

  panel->tList[3]->isOn = false;
  panel->OnValueChanged();
  EXPECT_FALSE(panel->frameRateText->gameObject().activeSelf());
  // The frame runs with the readout's object inactive, yet both the figure and its text must be
  // updated.
  world.Frame();
  EXPECT_EQ(panel->frameRate, 50);
  EXPECT_EQ(panel->frameRateText->text, "50");
}

TEST_F(TweakTest, OpeningTheSecondPanelClosesTheFirst) {
  Tweak* first = MakePanel<Tweak>("Tweak");
  Tweak2* second = MakePanel<Tweak2>("Tweak2");
  EXPECT_FALSE(second->tweakPanel->activeSelf());
  first->ToggleVisibility();
  ASSERT_TRUE(first->tweakPanel->activeSelf());

  second->ToggleVisibility();
  EXPECT_FALSE(first->tweakPanel->activeSelf());
  EXPECT_TRUE(second->tweakPanel->activeSelf());
  // Closing the second panel must not bring the first one back.
  second->ToggleVisibility();
  EXPECT_FALSE(second->tweakPanel->activeSelf());
  EXPECT_FALSE(first->tweakPanel->activeSelf());
}

TEST_F(TweakTest, AReloadedSceneKeepsThePanelsAndDropsTheOldOwnersHandlers) {
  Tweak* first = MakePanel<Tweak>("Tweak");
  Tweak2* second = MakePanel<Tweak2>("Tweak2");
  // A handle, because unloading the scene destroys the owner and a plain pointer could not be
  // checked afterwards.
  engine::Handle<SlotOwner> oldOwner = MakeOwner();
  world.Frame();
  first->ifList[2]->text = "0.3";
  first->OnValueChanged();
  ASSERT_EQ(oldOwner->changes, 1);

  // The scene is replaced by a new copy of itself, with panels and an owner of its own.
  world.UnloadScene(0);
  EXPECT_FALSE(oldOwner);
  // The copies are expected to be gone after the next frame, since a panel of each type already
  // exists; handles let the test see that.
  engine::Handle<Tweak> copy = MakePanel<Tweak>("Tweak");
  engine::Handle<Tweak2> copy2 = MakePanel<Tweak2>("Tweak2");
  SlotOwner* newOwner = MakeOwner();
  world.Frame();
  EXPECT_FALSE(copy);
  EXPECT_FALSE(copy2);
  EXPECT_EQ(Tweak::Instance.get(), first);
  EXPECT_EQ(Tweak2::Instance.get(), second);
  // One handler means the old owner's subscription went with it and the new owner joined the
  // surviving panel, not the copy.
  EXPECT_EQ(first->valueChange.handlerCount(), 1u);

  first->ifList[2]->text = "0.4";
  first->OnValueChanged();  // the unloaded owner's handler must not run (it would touch freed memory)
  EXPECT_EQ(newOwner->changes, 1);
  EXPECT_FLOAT_EQ(newOwner->waitTime, 0.4f);
}

}  // namespace
