// --autoplay with --levels and --report on the real scenes: the bot plays through the HUD with
// touches, the run ends after the asked number of levels, and each finished level is one line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/render/render.h"
#include "engine/scene/scene_manager.h"
#include "play/run_report.h"
#include "tests/flow/flow_fixture.h"
#include "options/game_options.h"

namespace {

std::vector<nlohmann::json> RunAutoplay(const std::string& seed, const std::filesystem::path& report) {
  const options::ProgramOptions options = options::ParseProgramCommandLine(
      {"--headless", "--autoplay", "--levels", "3", "--seed", seed, "--report", report.string(), "--frames", "20000"});
  const options::GameOptions previous = options::SetOptions(options.game);
  engine::Application application(options.engine);
  engine::World& world = application.world();
  world.GetSystem<engine::AudioSystem>().UseBackend(std::make_unique<engine::RecordingAudioBackend>());
  world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize({540, 960});
  auto& scenes = world.GetSystem<engine::SceneManager>();
  scenes.LoadBuildList();
  scenes.LoadSceneNow(0);
  EXPECT_EQ(application.Run(), 0);
  EXPECT_LT(application.framesRun(), 20000) << "the run must end after three finished levels";
  options::SetOptions(previous);
  std::vector<nlohmann::json> lines;
  std::ifstream file(report);
  for (std::string line; std::getline(file, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(AutoplayReport, EndsAfterTheAskedLevelsWithOneLinePerFinishedLevel) {
  flowtest::RegisterAllTypes();
  flowtest::TemporarySaveData saveData;
  const auto report = std::filesystem::temp_directory_path() / ("slicerun-report-" + std::to_string(::getpid()) + ".jsonl");
  // The bot plays the real levels: a level it loses is retried (a finished level too) and one it
  // wins is followed by the next; the remark says why a level was lost and is empty after a win.
  const std::vector<nlohmann::json> lines = RunAutoplay("2", report);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["level"], 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool won = lines[i]["won"].get<bool>();
    EXPECT_EQ(lines[i]["remark"] == "", won) << lines[i].dump();
    if (i + 1 < lines.size()) {
      EXPECT_EQ(lines[i + 1]["level"].get<int>(), lines[i]["level"].get<int>() + (won ? 1 : 0)) << lines[i + 1].dump();
    }
  }
  const std::vector<std::string> keys = {"mode", "level", "won", "remark", "score", "multiplier", "final", "total",
                                         "pieces_built", "pieces_lost", "leg_pieces", "cuts", "figure", "frames",
                                         "sim_seconds", "cpu_ms_p50", "cpu_ms_p99", "cpu_ms_max", "pieces_alive_max",
                                         "balls_total", "balls_sorted"};
  for (const auto& line : lines) {
    for (const auto& key : keys) EXPECT_TRUE(line.contains(key)) << key;
    EXPECT_EQ(line["mode"], "runner");
    EXPECT_TRUE(line["balls_total"].is_null() && line["balls_sorted"].is_null()) << "the runner has no balls to sort";
    EXPECT_GT(line["frames"].get<int>(), 60);
    EXPECT_LE(line["cpu_ms_p50"].get<double>(), line["cpu_ms_max"].get<double>());
  }
  // A second run writes its own report from the start.
  EXPECT_EQ(RunAutoplay("2", report).size(), 3u);
  std::filesystem::remove(report);
}

// Puts a folder where the report file is once the level has started: the next write must fail.
class ReportThief : public engine::Component {
 public:
  std::string path;
  bool done = false;
  void Update() override {
    if (done || !world().FindObjectOfType<play::RunReport>()) return;
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    done = true;
  }
};

TEST(AutoplayReport, AReportThatCanNoLongerBeWrittenEndsTheRunWithCodeOne) {
  flowtest::RegisterAllTypes();
  flowtest::TemporarySaveData saveData;
  const auto report = std::filesystem::temp_directory_path() / ("slicerun-lost-report-" + std::to_string(::getpid()) + ".jsonl");
  const options::ProgramOptions options = options::ParseProgramCommandLine(
      {"--headless", "--autoplay", "--levels", "3", "--seed", "1", "--report", report.string(), "--frames", "20000"});
  const options::GameOptions previous = options::SetOptions(options.game);
  engine::Application application(options.engine);
  engine::World& world = application.world();
  world.GetSystem<engine::AudioSystem>().UseBackend(std::make_unique<engine::RecordingAudioBackend>());
  world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize({540, 960});
  engine::GameObject* thief = world.CreateObject("ReportThief");
  thief->AddComponent<ReportThief>()->path = report.string();
  world.DontDestroyOnLoad(thief);
  auto& scenes = world.GetSystem<engine::SceneManager>();
  scenes.LoadBuildList();
  scenes.LoadSceneNow(0);
  engine::RecordingLog log;
  EXPECT_EQ(application.Run(), 1);
  options::SetOptions(previous);
  EXPECT_TRUE(log.Contains("RunReport: cannot write '" + report.string() + "'"));
  EXPECT_TRUE(std::filesystem::is_directory(report)) << "the folder in the way is left alone";
  std::filesystem::remove_all(report);
}

}  // namespace
