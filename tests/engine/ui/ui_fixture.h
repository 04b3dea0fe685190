#pragma once
// A headless world with a canvas, a scripted finger and a component that records what game code
// sees of the touches, so each UI test is a few lines about behaviour.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace uitest {

// Reports the touches a test sets for the next frame.
class ScriptedTouches : public engine::InputProvider {
 public:
  std::vector<engine::Touch> next;
  float mouseX = 0.0f;
  void Poll(engine::InputFrame& frame, const engine::Time&) override {
    frame.touches = next;
    frame.mouseX = mouseX;
  }
};

// What game code read in its Update, frame by frame.
class GameReader : public engine::Component {
 public:
  std::vector<int> touchCounts;
  std::vector<float> mouseX;
  void Update() override {
    touchCounts.push_back(engine::Input().touchCount());
    mouseX.push_back(engine::Input().GetAxis("Mouse X"));
  }
  int framesWithTouches() const {
    int frames = 0;
    for (int count : touchCounts) frames += count > 0;
    return frames;
  }
};

// A target for methods bound in scene files.
class Counter : public engine::Component {
 public:
  int count = 0;
  void Count() { ++count; }
};

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    engine::RegisterUiTypes(engine::TypeRegistry::Global());
    engine::TypeRegistry::Global().Register<Counter>("Counter").Method("Count", &Counter::Count);
    world.SetFixedFrameTime(1.0f / 60.0f);
    engine::Render().SetHeadlessScreenSize({540, 960});
    auto script = std::make_unique<ScriptedTouches>();
    touches = script.get();
    engine::Input().SetProvider(std::move(script));
    canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    reader = world.CreateObject("Game")->AddComponent<GameReader>();
    counter = world.CreateObject("Counter")->AddComponent<Counter>();
  }

  // A UI object under `parent` (the canvas by default) with a rectangle.
  engine::GameObject* Element(const std::string& name, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                              glm::vec2 size, engine::GameObject* parent = nullptr) {
    engine::GameObject* object = world.CreateObject(name, &(parent ? parent : canvas)->transform());
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = anchor;
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return object;
  }

  // One frame with the finger in `phase` at `screen` (pixels, bottom-left origin).
  void Finger(engine::TouchPhase phase, glm::vec2 screen, float mouseX = 0.0f, int fingerId = 0) {
    touches->next = {engine::Touch{fingerId, screen, glm::vec2(0.0f), phase}};
    touches->mouseX = mouseX;
    world.Frame();
    touches->next.clear();
    touches->mouseX = 0.0f;
  }
  void Tap(glm::vec2 screen) {
    Finger(engine::TouchPhase::Began, screen);
    Finger(engine::TouchPhase::Ended, screen);
    world.Frame();
  }
  glm::vec2 ScreenCenterOf(engine::GameObject* object) {
    engine::UI().Layout();
    return engine::UI().ScreenRect(*object->GetComponent<engine::RectTransform>()).center();
  }

  engine::World world;
  ScriptedTouches* touches = nullptr;
  engine::GameObject* canvas = nullptr;
  GameReader* reader = nullptr;
  Counter* counter = nullptr;
};

}  // namespace uitest
