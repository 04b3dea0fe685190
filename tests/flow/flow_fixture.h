#pragma once
// Helpers for the game-flow tests: every type registered once, save data in a folder of the
// test's own, and a listener that records the level notifications with the level it saw.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/app/engine_types.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/services/data_directory.h"
#include "flow/game_manager.h"
#include "tests/support/game_world.h"

namespace flowtest {

using testsupport::RegisterAllTypes;

// Save data and analytics of one test, in a temporary folder removed afterwards. Reopen()
// closes and opens the same store again, as a new run of the program would.
class TemporarySaveData {
 public:
  TemporarySaveData() {
    static int counter = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("slicerun-flow-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(folder_);
    engine::SetDataDirectory(folder_);
    Reopen();
  }
  ~TemporarySaveData() {
    engine::Prefs::Close();
    engine::SetDataDirectory({});
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  void Reopen() {
    engine::Prefs::Close();
    engine::Prefs::Open(folder_ / "prefs.sqlite3");
  }

 private:
  std::filesystem::path folder_;
};

// Subscribes when enabled, as the game's components do, and writes down what it was told.
class LevelListener : public engine::Component {
 public:
  engine::Handle<flow::GameManager> gameManager;
  std::vector<std::string> calls;  // "started 3", "won 3", "lost 3"

  void OnEnable() override {
    gameManager->levelStartedEvent.Subscribe(this, &LevelListener::Started);
    gameManager->levelOverEvent.Subscribe(this, &LevelListener::Over);
  }
  void OnDisable() override {
    if (!gameManager) return;  // freed first when the world goes
    gameManager->levelStartedEvent.Unsubscribe(this);
    gameManager->levelOverEvent.Unsubscribe(this);
  }
  void Started() { calls.push_back("started " + std::to_string(gameManager->currentLevel)); }
  void Over(bool won) { calls.push_back(std::string(won ? "won " : "lost ") + std::to_string(gameManager->currentLevel)); }
};

// Runs frames until `seconds` of game time have passed (at the world's fixed frame time).
inline void RunFor(engine::World& world, float seconds, float frameTime = 1.0f / 60.0f) {
  const double end = world.time().time + seconds;
  while (world.time().time < end) world.Frame(frameTime);
}

}  // namespace flowtest
