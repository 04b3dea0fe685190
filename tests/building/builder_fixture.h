#pragma once
// A small world built in code around the model builder, headless at a fixed frame time: the game
// controller, the level setter with three empty level templates and a list of figures, the clip
// plane, the score keeper and the progress bar, and a pole 4 units tall standing on a holder
// (its top at y = 4), with the effect templates. Every figure is a box 5 units tall (1 unit deep and wide) unless a test
// asks for other heights. The first frame starts level 1.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/held.h"
#include "building/build_manager.h"
#include "building/score_manager.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_provider.h"
#include "engine/physics/character_controller.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/shader.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "play/level_setter.h"
#include "runner/character_logic.h"
#include "building/clipping_plane.h"
#include "tuning/tweak.h"
#include "tests/flow/flow_fixture.h"

namespace buildtest {

// A renderer of a box `size` on `object` (centred on its origin).
inline engine::MeshRenderer* AddBox(engine::GameObject& object, const glm::vec3& size) {
  object.AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::CreateCubeMesh(size));
  auto* renderer = object.AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(std::make_shared<engine::Material>("standard"));
  return renderer;
}

struct BuilderOptions {
  int count = 100;
  bool showEffects = false;
  std::vector<float> figureHeights{5.0f, 5.0f, 5.0f};
  int levels = 2;  // templates in `levels` beside level0
  std::optional<int> storedCharacterIndex{};  // "CharacterIndex" in the save data before the world wakes
  bool withRunner = false;                  // a CharacterLogic (carries the second leg)
};

class BuilderWorld {
 public:
  explicit BuilderWorld(const BuilderOptions& options = {}) {
    flowtest::RegisterAllTypes();
    if (options.storedCharacterIndex) engine::Prefs::SetInt("CharacterIndex", *options.storedCharacterIndex);
    world = std::make_unique<engine::World>();
    world->SetFixedFrameTime(1.0f / 60.0f);
    world->GetSystem<engine::InputSystem>().SetProvider(std::make_unique<engine::ScriptedInputProvider>());
    engine::World::LifecycleBatch batch(*world);

    gm = world->CreateObject("GameManager")->AddComponent<flow::GameManager>();
    auto text = [&](const std::string& name) { return world->CreateObject(name)->AddComponent<engine::Text>(); };
    gm->levelText = text("LevelText");
    gm->scoreText = text("HudScore");
    gm->statusText = text("StatusText");
    gm->gameStatusText = text("GameStatusText");
    gm->retryButton = world->CreateObject("RetryButton");
    gm->nextButton = world->CreateObject("NextButton");
    gm->instructionTextObj = world->CreateObject("Instruction");
    for (int i = 0; i < flow::GameManager::kConfettiCount; ++i)
      gm->confList.emplace_back(world->CreateTemplate("Confetti " + std::to_string(i)));

    holder = world->CreateObject("PoleHolder");
    holder->transform().SetPosition({2.5f, 0.0f, 0.0f});
    pole = world->CreateObject("Pole", &holder->transform());
    pole->SetTag("Pole");
    pole->transform().SetLocalPosition({0.0f, 2.0f, 0.0f});
    pole->transform().SetLocalScale({0.2f, 4.0f, 0.2f});  // a unit box, scaled as the content's pole is
    AddBox(*pole, glm::vec3(1.0f));

    setter = world->CreateObject("LevelSetter")->AddComponent<play::LevelSetter>();
    setter->level0 = world->CreateTemplate("Level0");
    for (int i = 1; i <= options.levels; ++i) setter->levels.emplace_back(world->CreateTemplate("Level" + std::to_string(i)));
    for (std::size_t i = 0; i < options.figureHeights.size(); ++i) {
      engine::GameObject* figure = world->CreateTemplate("Figure" + std::to_string(i));
      AddBox(*figure, {1.0f, options.figureHeights[i], 1.0f});
      setter->characterList.emplace_back(figure);
    }

    engine::GameObject* planeObject = world->CreateObject("ClippingPlane", &holder->transform());
    planeObject->transform().SetLocalPosition({0.0f, 4.0f, 0.0f});
    plane = planeObject->AddComponent<building::ClippingPlane>();
    plane->clippingShader.asset = engine::Shader::Find("clip");

    bar = world->CreateObject("ProgressBar")->AddComponent<engine::Image>();
    builder = world->CreateObject("BuildManager")->AddComponent<building::BuildManager>();
    builder->count = options.count;
    builder->showEffects = options.showEffects;
    builder->greenImage = bar.get();
    builder->portionShader.asset = engine::Shader::Find("portion");
    // The effect templates: a go-up marker and a collection text shown on a canvas.
    engine::GameObject* marker = world->CreateTemplate("GoUp");
    marker->transform().SetLocalScale({1.0f, 0.3f, 1.0f});
    builder->goUpTemplate = marker;
    canvas = world->CreateObject("Canvas");
    builder->gameManagerCanvas = canvas.get();
    engine::GameObject* collection = world->CreateTemplate("Collection");
    collection->AddComponent<engine::Text>();
    builder->scoreCollectionTextTemplate = collection;

    if (options.withRunner) {
      // A runner as the play scene has it: a controller, a track to run on, a tuning panel.
      world->CreateObject("Tweak")->AddComponent<tuning::Tweak>();
      engine::GameObject* track = world->CreateObject("Track");
      track->SetTag("Platform");
      track->transform().SetPosition({0.0f, -0.25f, 25.0f});
      track->transform().SetLocalScale({5.0f, 0.5f, 60.0f});
      engine::GameObject* runnerObject = world->CreateObject("Runner");
      runnerObject->SetLayer(3);
      auto* controller = runnerObject->AddComponent<engine::CharacterController>();
      controller->height = 1.6f;
      controller->radius = 0.32f;
      controller->center = {0.0f, 0.8f, 0.0f};
      runner = runnerObject->AddComponent<runner::CharacterLogic>();
      runner->path = track;
    }

    engine::GameObject* scoreObject = world->CreateObject("ScoreManager");
    score = scoreObject->AddComponent<building::ScoreManager>();
    score->scoreText = text("ScoreText");
    score->multiplierText = text("MultiplierText");
    score->finalScoreText = text("FinalScoreText");
    score->totalScoreText = text("TotalScoreText");
  }

  // The figure's render box.
  engine::Bounds ModelBox() const { return builder->target->GetComponentInChildren<engine::MeshRenderer>()->bounds(); }
  float ModelTop() const { return ModelBox().max().y; }
  float PoleTop() const { return pole->GetComponent<engine::MeshRenderer>()->bounds().max().y; }

  void Frames(int count) { world->Frames(count); }
  void RunFor(float seconds) { flowtest::RunFor(*world, seconds); }

  flowtest::TemporarySaveData saveData;  // before the world, so the store outlives it
  std::unique_ptr<engine::World> world;
  testsupport::Held<flow::GameManager> gm;
  testsupport::Held<play::LevelSetter> setter;
  testsupport::Held<building::ClippingPlane> plane;
  testsupport::Held<building::BuildManager> builder;
  testsupport::Held<building::ScoreManager> score;
  testsupport::Held<engine::Image> bar;
  testsupport::Held<engine::GameObject> holder;
  testsupport::Held<engine::GameObject> pole;
  testsupport::Held<engine::GameObject> canvas;  // holds the collection texts
  testsupport::Held<runner::CharacterLogic> runner;
};

}  // namespace buildtest
