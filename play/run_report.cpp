#include "play/run_report.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/core/atomic_file.h"
#include "engine/core/background_file_writer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_recording.h"
#include "engine/prefs/prefs.h"
#include "engine/services/browser_page.h"
#include "building/build_manager.h"
#include "building/score_manager.h"
#include "runner/character_logic.h"
#include "ballsort/ball_sort_tally.h"
#include "flow/game_manager.h"
#include "options/game_options.h"
#include "presentation/destroy_off_camera.h"

namespace play {
namespace {

// What lasts for the whole run: the lines already written and how many levels ended.
struct RunTally {
  std::uint64_t runId = 0;  // the Application these counts belong to (0: none)
  int finishedLevels = 0;
  std::string openedPath;   // the report file emptied at the start of this run
  std::string text;         // every line of this run: the file is rewritten whole each time
};
RunTally& Tally() {
  static RunTally tally;
  const engine::Application* application = engine::Application::Current();
  const std::uint64_t runId = application ? application->runId() : 0;
  if (tally.runId != runId) tally = RunTally{runId, 0, {}, {}};
  return tally;
}

double Percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  const std::size_t index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size()))) - 1;
  return samples[std::min(index, samples.size() - 1)];
}

// Three decimals are plenty for timings and keep the lines short.
double Rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

}  // namespace

void RunReport::Awake() {
  if (!gameManager) gameManager = world().FindObjectOfType<flow::GameManager>();
  if (!gameManager) throw std::runtime_error("RunReport on '" + gameObject().name() + "': no GameManager in the scene");
  characterLogic = world().FindObjectOfType<runner::CharacterLogic>();
  frameMilliseconds_.reserve(1 << 14);  // about four minutes of frames before the list grows
  if (engine::Application::Current()) {
    const options::GameOptions& options = options::Options();
    reportPath_ = options.reportPath;
    modeName_ = options::GameModeName(options.mode);
    levelsToRun_ = options.levels.value_or(0);
  }
  if (!mode.empty()) modeName_ = mode;
  RunTally& tally = Tally();
  if (!reportPath_.empty() && tally.openedPath != reportPath_) {
    // A report left by an earlier run is replaced at once, so it is never read as this run's.
    tally.text.clear();
    WriteReport(reportPath_, tally.text);
    tally.openedPath = reportPath_;
  }
}

void RunReport::WriteReport(const std::string& path, const std::string& text) {
  // Whole or not at all: a full disk leaves the previous complete report, never a cut line. The
  // disk is left to the writer's thread, so the frame of a level's end does not wait for it.
  engine::BackgroundFileWriter::Shared().Write(path, text);
}

bool RunReport::ReportWritesFailed(std::optional<std::string> failure) {
  if (!failure) return false;
  // A run whose report is lost has failed: say why and end it with a non-zero code.
  engine::Log("RunReport: " + *failure);
  if (engine::Application* application = engine::Application::Current()) application->Quit(1);
  return true;
}

void RunReport::OnEnable() {
  gameManager->levelStartedEvent.Subscribe(this, &RunReport::OnLevelStarted);
  gameManager->levelOverEvent.Subscribe(this, &RunReport::OnLevelOver);
}

void RunReport::OnDisable() {
  // The controller may already be gone when the scene unloads.
  if (!gameManager) return;
  gameManager->levelStartedEvent.Unsubscribe(this);
  gameManager->levelOverEvent.Unsubscribe(this);
}

void RunReport::Update() {
  if (!reportPath_.empty()) ReportWritesFailed(engine::BackgroundFileWriter::Shared().TakeError());
  ++levelFrames_;
  if (finaleStartTime_ < 0.0 && builder_ && builder_->eatStarted) finaleStartTime_ = world().time().time;
  // The last level's pieces are still there in the frame the next one starts (freed at its end).
  if (world().time().frameCount != levelStartFrame_)
    piecesAliveMax_ = std::max(piecesAliveMax_, presentation::DestroyOffCamera::aliveCount());
  // The game's time a step (no drawing), taken once per displayed frame, which may hold several steps.
  const long long displayedFrame = world().time().displayedFrameCount;
  if (displayedFrame == lastSampledFrame_) return;
  lastSampledFrame_ = displayedFrame;
  if (const engine::Application* application = engine::Application::Current())
    if (application->framesRun() > 0) frameMilliseconds_.push_back(application->lastStepMilliseconds());
}

void RunReport::OnLevelStarted() {
  levelFrames_ = 0;
  levelStartFrame_ = world().time().frameCount;
  cutsAtLevelStart_ = characterLogic ? characterLogic->cutCount : 0;
  piecesAliveMax_ = 0;
  levelStartTime_ = world().time().time;
  finaleStartTime_ = -1.0;
  builder_ = world().FindObjectOfType<building::BuildManager>();
  frameMilliseconds_.clear();
}

void RunReport::OnLevelOver(bool won) {
  const flow::GameManager& game = *gameManager;
  const double maximum = frameMilliseconds_.empty() ? 0.0 : *std::max_element(frameMilliseconds_.begin(), frameMilliseconds_.end());
  nlohmann::ordered_json line = {
      {"mode", modeName_},
      {"level", game.currentLevel},  // the level that just ended: the counter moves on after this
      {"won", won},
      {"remark", won ? std::string() : game.lastRemark},
      {"score", nullptr},
      {"multiplier", nullptr},
      {"final", nullptr},
      {"total", engine::Prefs::GetInt("TotalScore", 0)},
      {"pieces_built", nullptr},
      {"pieces_lost", nullptr},
      {"leg_pieces", nullptr},
      {"cuts", characterLogic ? characterLogic->cutCount - cutsAtLevelStart_ : 0},
      {"figure", nullptr},
      {"frames", levelFrames_},
      {"sim_seconds", Rounded(world().time().time - levelStartTime_)},
      {"cpu_ms_p50", Rounded(Percentile(frameMilliseconds_, 0.50))},
      {"cpu_ms_p99", Rounded(Percentile(frameMilliseconds_, 0.99))},
      {"cpu_ms_max", Rounded(maximum)},
      {"pieces_alive_max", piecesAliveMax_},
      {"balls_total", nullptr},
      {"balls_sorted", nullptr},
      {"replay", nullptr},
      {"skill", nullptr},
      {"finale_seconds", nullptr},
  };
  if (won && finaleStartTime_ >= 0.0) line["finale_seconds"] = Rounded(world().time().time - finaleStartTime_);
  if (!options::ReplayFileOfRun().empty()) line["replay"] = options::ReplayFileOfRun();
  if (const std::string skill = options::SkillOfRun(); !skill.empty()) line["skill"] = skill;
  if (const auto* balls = world().FindObjectOfType<ballsort::BallSortTally>()) {
    line["balls_total"] = balls->ballsTotal();
    line["balls_sorted"] = balls->ballsSorted();
  }
  if (const building::BuildManager* builder = world().FindObjectOfType<building::BuildManager>()) {
    line["pieces_built"] = builder->piecesBuilt;
    line["pieces_lost"] = builder->piecesLost;
    line["figure"] = builder->FigureName();
    line["leg_pieces"] = builder->secondLegStackedUpCount;
  }
  const engine::Handle<building::ScoreManager> score = building::ScoreManager::Instance;
  if (score) line["score"] = score->score;
  // The multiplier and the total are taken at the end of the frame: a won level reads its
  // multiplier and adds its final score only after the level-over handlers have run.
  const std::string path = reportPath_;
  const int levelsToRun = levelsToRun_;
  world().RunAtEndOfFrame([line = std::move(line), score, path, levelsToRun]() mutable {
    line["total"] = score ? score->totalScore : engine::Prefs::GetInt(building::ScoreManager::kTotalScoreKey, 0);
    if (score && score->lastMultiplier > 0) {
      line["multiplier"] = score->lastMultiplier;
      line["final"] = score->score * score->lastMultiplier;
    }
    RunTally& tally = Tally();
    // The replay so far is on disk with each level's line, so a run that is killed later keeps it.
    if (const engine::InputRecorder* recorder = engine::Input().recorder()) {
      try {
        recorder->Save();
      } catch (const engine::FileWriteError& error) {
        engine::Log(std::string("RunReport: --record: ") + error.what());
        if (engine::Application* application = engine::Application::Current()) application->Quit(1);
        return;
      }
    }
    engine::AnnounceReportLine(line.dump());
    if (!path.empty()) {
      tally.text += line.dump();
      tally.text += '\n';
      WriteReport(path, tally.text);
    }
    ++tally.finishedLevels;
    if (levelsToRun > 0 && tally.finishedLevels >= levelsToRun) {
      // The run ends here: its report must be on disk first.
      if (!path.empty())
        for (std::string& failure : engine::BackgroundFileWriter::Shared().Finish())
          if (ReportWritesFailed(std::move(failure))) return;
      if (engine::Application* application = engine::Application::Current()) application->Quit(0);
    }
  });
}

}  // namespace play
