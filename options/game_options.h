#pragma once
// The game's modes and command-line options, and the one place game code reads them.
//
// The program parses its whole command line once at start (ParseProgramCommandLine), hands the
// game's part to SetOptions, and game code reads it through Options(). Without SetOptions (tests
// that build a World by hand) Options() holds the defaults: no bot, no level limit, the runner
// mode, no report.

#include <optional>
#include <string>
#include <vector>

#include "engine/app/app_options.h"

namespace options {

enum class GameMode { Runner, BallSort, Roller };

// How well the --autoplay bot plays (figures in options/bot_skill.h).
enum class AutoplaySkill { Novice, Casual, Expert };

// "novice", "casual", "expert": the names the command line and the run report use.
const char* AutoplaySkillName(AutoplaySkill skill);

// "runner", "ballsort", "roller": the names the command line and the run report use.
const char* GameModeName(GameMode mode);

struct GameOptions {
  bool autoplay = false;        // a bot plays
  AutoplaySkill autoplaySkill = AutoplaySkill::Expert;  // how well it plays
  bool dev = false;             // developer controls: tuning panels, DEV menu, frame counter
  std::optional<int> levels;    // stop after this many finished levels (1 or more)
  GameMode mode = GameMode::Runner;
  std::string reportPath;       // empty: no report
  std::string recordPath;       // --record: the run's input is written there as a replay
  std::string replayPath;       // --replay: the run plays that replay's input
  std::string replayedSkill;    // the skill of the bot whose recorded input a replay plays ("": a person's)
};

struct ProgramOptions {
  engine::AppOptions engine;
  GameOptions game;
};

// The arguments after the program name, the engine's options and the game's; throws
// engine::UsageError with one line saying what is wrong.
ProgramOptions ParseProgramCommandLine(const std::vector<std::string>& arguments);
ProgramOptions ParseProgramCommandLine(int argc, const char* const* argv);
// The mode named `name` ("runner", ...); false when there is none of that name.
bool GameModeNamed(const std::string& name, GameMode& mode);
// The text --help prints: every option of the program.
std::string ProgramUsage();

// The game's options of this run.
const GameOptions& Options();
// The replay this run records or plays (empty: none), which its report lines name.
const std::string& ReplayFileOfRun();
// The skill of the bot whose input this run plays (--autoplay's, or the one a replay recorded);
// empty when a person's input is played.
std::string SkillOfRun();
// Replaces them (the program at start; tests around a run) and returns the previous ones.
GameOptions SetOptions(GameOptions options);

// Sets the options for as long as it lives (a test's run), then puts the previous ones back.
class ScopedGameOptions {
 public:
  explicit ScopedGameOptions(GameOptions options) : previous_(SetOptions(std::move(options))) {}
  ~ScopedGameOptions() { SetOptions(std::move(previous_)); }
  ScopedGameOptions(const ScopedGameOptions&) = delete;
  ScopedGameOptions& operator=(const ScopedGameOptions&) = delete;

 private:
  GameOptions previous_;
};

}  // namespace options
