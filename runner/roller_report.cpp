#include "runner/roller_report.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/browser_page.h"
#include "options/game_options.h"
#include "options/game_options.h"
#include "runner/move_forards.h"

namespace runner {
namespace {

double Percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size()))) - 1;
  return samples[std::min(index, samples.size() - 1)];
}

double Rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

}  // namespace

void RollerReport::Awake() {
  if (!runner) runner = world().FindObjectOfType<MoveForards>();
  if (!runner) throw std::runtime_error("RollerReport on '" + gameObject().name() + "': no MoveForards in the scene");
  if (engine::Application::Current()) reportPath_ = options::Options().reportPath;
  frameMilliseconds_.reserve(1 << 14);
  startTime_ = world().time().time;
}

void RollerReport::Update() {
  ++frames_;
  // The game's time a step (no drawing), taken once per displayed frame, which may hold several steps.
  const long long displayedFrame = world().time().displayedFrameCount;
  if (displayedFrame == lastSampledFrame_) return;
  lastSampledFrame_ = displayedFrame;
  if (const engine::Application* application = engine::Application::Current())
    if (application->framesRun() > 0) frameMilliseconds_.push_back(application->lastStepMilliseconds());
}

std::string RollerReport::Line() const {
  const double maximum =
      frameMilliseconds_.empty() ? 0.0 : *std::max_element(frameMilliseconds_.begin(), frameMilliseconds_.end());
  nlohmann::ordered_json line = {
      {"mode", "roller"},
      {"level", nullptr},
      {"won", nullptr},
      {"remark", nullptr},
      {"score", nullptr},
      {"multiplier", nullptr},
      {"final", nullptr},
      {"total", nullptr},
      {"pieces_built", nullptr},
      {"pieces_lost", nullptr},
      {"leg_pieces", nullptr},
      {"cuts", runner ? runner->cuts : 0},
      {"figure", nullptr},
      {"frames", frames_},
      {"sim_seconds", Rounded(world().time().time - startTime_)},
      {"cpu_ms_p50", Rounded(Percentile(frameMilliseconds_, 0.50))},
      {"cpu_ms_p99", Rounded(Percentile(frameMilliseconds_, 0.99))},
      {"cpu_ms_max", Rounded(maximum)},
      {"pieces_alive_max", nullptr},
      {"balls_total", nullptr},
      {"balls_sorted", nullptr},
      {"replay", nullptr},
      {"skill", nullptr},  // the roller's bot plays one way only
      {"finale_seconds", nullptr},
  };
  if (!options::ReplayFileOfRun().empty()) line["replay"] = options::ReplayFileOfRun();
  return line.dump();
}

void RollerReport::OnApplicationPause(bool paused) {
  // The run ends with a pause; an earlier pause (a phone's) wrote figures this one replaces.
  if (!paused) return;
  const std::string line = Line();
  engine::AnnounceReportLine(line);  // the browser page's console; nothing on a desktop
  if (reportPath_.empty()) return;
  try {
    // Whole or not at all: a full disk leaves no cut line behind.
    engine::WriteFileAtomically(reportPath_, line + '\n');
  } catch (const engine::FileWriteError& error) {
    // A run whose report is lost has failed: say why and end with a non-zero code.
    engine::Log(std::string("RollerReport: ") + error.what());
    if (engine::Application* application = engine::Application::Current()) application->Quit(1);
  }
}

}  // namespace runner
