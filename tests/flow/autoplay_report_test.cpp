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
#include "engine/render/render.h"
#include "engine/scene/scene_manager.h"
#include "flow/run_report.h"
#include "flow_fixture.h"

namespace {

std::vector<nlohmann::json> RunAutoplay(const std::string& seed, const std::filesystem::path& report) {
  engine::Application application(engine::ParseCommandLine(
      {"--headless", "--autoplay", "--levels", "3", "--seed", seed, "--report", report.string(), "--frames", "20000"}));
  engine::World& world = application.world();
  world.GetSystem<engine::AudioSystem>().UseBackend(std::make_unique<engine::RecordingAudioBackend>());
  world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize({540, 960});
  auto& scenes = world.GetSystem<engine::SceneManager>();
  scenes.LoadBuildList();
  scenes.LoadSceneNow(0);
  EXPECT_EQ(application.Run(), 0);
  EXPECT_LT(application.framesRun(), 20000) << "the run must end after three finished levels";
  std::vector<nlohmann::json> lines;
  std::ifstream file(report);
  for (std::string line; std::getline(file, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(AutoplayReport, EndsAfterTheAskedLevelsWithOneLinePerFinishedLevel) {
  flowtest::RegisterAllTypes();
  flowtest::TemporarySaveData saveData;
  const auto report = std::filesystem::temp_directory_path() / ("slicerun-report-" + std::to_string(::getpid()) + ".jsonl");
  // Seed 2 fails level 2 twice before winning it: retries are finished levels too.
  const std::vector<nlohmann::json> lines = RunAutoplay("2", report);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["level"], 1);
  EXPECT_EQ(lines[0]["won"], true);
  EXPECT_EQ(lines[0]["remark"], "");
  EXPECT_EQ(lines[1]["level"], 2);
  EXPECT_EQ(lines[1]["won"], false);
  EXPECT_EQ(lines[1]["remark"], "DEVELOPER");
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

}  // namespace
