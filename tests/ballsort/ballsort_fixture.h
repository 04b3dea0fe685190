#pragma once
// The ball-sorting scene, headless at a fixed frame time, with level records of the test's own,
// a scripted finger, silent recorded sound and save data in a folder of the test's own.
//
//   BallSortScene scene({Record(6, true, 1, 1)});   // records replace the level file's
//   scene.StartLevel(3);                             // level 3, waits until input is accepted
//   scene.TapLeft();

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/flow/flow_fixture.h"
#include "ballsort/ball_spawner.h"
#include "ballsort/level_data.h"
#include "engine/audio/audio.h"
#include "engine/input/scripted_input_provider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/analytics.h"
#include "engine/services/vibration.h"
#include "flow/game_manager.h"
#include "flow/load_main_scene.h"

namespace ballsorttest {

inline ballsort::LevelInfo Record(int balls, bool stationary, int leftCount, int rightCount, std::vector<int> leftIndices = {},
                                  std::vector<int> rightIndices = {}) {
  ballsort::LevelInfo record;
  record.ballCount = balls;
  record.stationary = stationary;
  record.leftColorCount = leftCount;
  record.rightColorCount = rightCount;
  record.leftColorIndices = std::move(leftIndices);
  record.rightColorIndices = std::move(rightIndices);
  return record;
}

// Palettes the tests tell apart: reds on the left, blues on the right.
inline const std::vector<engine::Color>& LeftPalette() {
  static const std::vector<engine::Color> colors = {{1, 0, 0, 1}, {0.8f, 0.2f, 0, 1}, {1, 0.5f, 0.5f, 1}};
  return colors;
}
inline const std::vector<engine::Color>& RightPalette() {
  static const std::vector<engine::Color> colors = {{0, 0, 1, 1}, {0, 0.5f, 1, 1}, {0.4f, 0.4f, 1, 1}};
  return colors;
}

class BallSortScene {
 public:
  static constexpr glm::vec2 kScreen{540.0f, 960.0f};
  static constexpr glm::vec2 kLeftPoint{100.0f, 150.0f};
  static constexpr glm::vec2 kRightPoint{440.0f, 150.0f};

  // Loads the scene; `records` (when given) replace the level file's, before the first frame.
  explicit BallSortScene(std::vector<ballsort::LevelInfo> records = {}) {
    flowtest::RegisterAllTypes();
    world.SetFixedFrameTime(1.0f / 60.0f);
    auto backend = std::make_unique<engine::RecordingAudioBackend>();
    sound = backend.get();
    world.GetSystem<engine::AudioSystem>().UseBackend(std::move(backend));
    world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize(glm::ivec2(kScreen));
    auto provider = std::make_unique<engine::ScriptedInputProvider>();
    finger = provider.get();
    world.GetSystem<engine::InputSystem>().SetProvider(std::move(provider));
    auto& scenes = world.GetSystem<engine::SceneManager>();
    scenes.LoadBuildList();
    scenes.LoadSceneNow(flow::kBallSortSceneIndex);
    if (!records.empty()) {
      auto* data = world.FindObjectOfType<ballsort::LevelData>();
      data->leftColors = LeftPalette();
      data->rightColors = RightPalette();
      data->levelInfo = std::move(records);
    }
    world.Frame();  // Start: the first level begins
  }

  flow::GameManager& gm() { return *world.FindObjectOfType<flow::GameManager>(); }
  ballsort::BallSpawner& spawner() { return *world.FindObjectOfType<ballsort::BallSpawner>(); }
  ballsort::LevelData& levelData() { return *world.FindObjectOfType<ballsort::LevelData>(); }

  // Starts `level` and runs until the controller accepts input.
  void StartLevel(int level) {
    gm().currentLevel = level;
    gm().OnLevelStarted();
    RunFor(0.55f);
  }
  void RunFor(float seconds) { flowtest::RunFor(world, seconds); }

  // One finger tap: down for a frame, then up for a frame.
  void Tap(glm::vec2 point) {
    finger->HoldTouch(point);
    world.Frame();
    finger->ReleaseTouch();
    world.Frame();
  }
  void TapLeft() { Tap(kLeftPoint); }
  void TapRight() { Tap(kRightPoint); }
  // Taps the side the front ball belongs to.
  void TapCorrectly() { spawner().targetBall->CompareTag("Left") ? TapLeft() : TapRight(); }
  void TapWrongly() { spawner().targetBall->CompareTag("Left") ? TapRight() : TapLeft(); }

  std::vector<std::string> LineTags() {
    std::vector<std::string> tags;
    for (const engine::ObjectRef& ball : spawner().movingBalls) tags.push_back(ball->tag());
    return tags;
  }
  static engine::Color ColorOf(const engine::GameObject& object) {
    return object.GetComponentInChildren<engine::MeshRenderer>(true)->material()->color();
  }

  flowtest::TemporarySaveData saveData;
  engine::RecordingAnalytics analytics;
  engine::RecordingVibration vibration;
  engine::World world;
  engine::ScriptedInputProvider* finger = nullptr;
  engine::RecordingAudioBackend* sound = nullptr;

  // Game-finished reports so far: one per failure or win the controller heard.
  int FinishedReports() const {
    int count = 0;
    for (const engine::AnalyticsReport& report : analytics.reports()) count += report.kind == engine::AnalyticsReport::Kind::GameFinished;
    return count;
  }
  int Plays(const std::string& clipFragment) const {
    int count = 0;
    for (const auto& play : sound->plays) count += play.clipName.find(clipFragment) != std::string::npos;
    return count;
  }
};

// Thirteen records: the fewest a level file may hold. `first` replace the leading ones.
inline std::vector<ballsort::LevelInfo> Records(std::vector<ballsort::LevelInfo> first, int count = 13) {
  std::vector<ballsort::LevelInfo> records = std::move(first);
  while (static_cast<int>(records.size()) < count) records.push_back(Record(6, true, 1, 1));
  return records;
}

}  // namespace ballsorttest
