#pragma once
// Writes one JSON line per finished level to the file given with --report, and ends the run
// after --levels finished levels. Lives in the play scene beside the GameManager; both options
// are the game's options of the running program (options::Options); in tests without an
// Application it only counts.
//
// A line holds: mode, level, won, remark ("" when won), score, multiplier, final, total,
// pieces_built, pieces_lost, leg_pieces, cuts, figure, frames, sim_seconds, cpu_ms_p50,
// cpu_ms_p99, cpu_ms_max, pieces_alive_max, balls_total, balls_sorted, replay, skill (of the bot
// whose input played: --autoplay-skill, or a replay's; null for a person's input) and
// finale_seconds (from the start of the lava finale to the win; null for a level not won through
// it). Values that no part of the running game keeps are null. `cuts` counts the runner's cuts
// (its cutCount over the level), `pieces_alive_max` the most loose pieces alive at once in a frame
// of the level, and the ball counts come from the scene's BallSortTally, if any. The cpu_ms
// figures are the game's own time a step, without the drawing
// (engine::Application::lastStepMilliseconds). frames, sim_seconds and the processor-time figures
// cover the level from its start to its
// end. The file is emptied once per run, so a scene reload (Restart) keeps the earlier lines; it
// is rewritten whole after every level through a temporary file, so it only ever holds complete
// lines, and a write that fails ends the run with exit code 1. The writing is left to the
// background file writer's thread: a failure is picked up in the next frame, and the last level
// of a --levels run waits for its line to be on disk before the run ends.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace building {
class BuildManager;
}

namespace flow {
class GameManager;
}
namespace runner {
class CharacterLogic;
}

namespace play {

class RunReport : public engine::Component {
 public:
  engine::Handle<flow::GameManager> gameManager;  // found by type when not set in the scene
  engine::Handle<runner::CharacterLogic> characterLogic;  // found by type; absent in the other modes
  std::string mode;  // the mode this scene plays, set in the scene; empty: the --mode option

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnLevelStarted();
  void OnLevelOver(bool won);
  // Queues the whole report for the background file writer.
  static void WriteReport(const std::string& path, const std::string& text);
  // True (and the run ends with code 1, the reason logged) when `failure` holds a failed write.
  static bool ReportWritesFailed(std::optional<std::string> failure);

  std::string reportPath_;
  std::string modeName_ = "runner";
  int levelsToRun_ = 0;  // 0: no limit
  long long levelFrames_ = 0;  // steps of the level
  long long lastSampledFrame_ = -1;  // displayed frame whose processor time was taken last
  long long levelStartFrame_ = 0;
  long long cutsAtLevelStart_ = 0;
  std::size_t piecesAliveMax_ = 0;
  double levelStartTime_ = 0.0;
  double finaleStartTime_ = -1.0;  // scaled seconds when the builder began eating the leg; -1: not yet
  engine::Handle<building::BuildManager> builder_;  // the level's builder, if the scene has one
  std::vector<double> frameMilliseconds_;
};

}  // namespace play
