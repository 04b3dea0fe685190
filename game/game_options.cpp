/*
 * Turns the program's arguments into engine and game options, and holds the game options the
 * process runs with. Parsing only returns its result. Nothing parsed shows up in Options until
 * SetOptions has stored it in the one shared copy behind Current.
 */
#include "game/game_options.h"

#include "engine/app/command_line.h"

namespace game {
namespace {

const std::vector<std::string> kModeNames = {"runner", "ballsort", "roller"};

GameOptions& Current() {
  static GameOptions options;
  return options;
}

// Both ParseProgramCommandLine and ProgramUsage describe the same options.
struct ProgramCommandLine {
  engine::CommandLine line{"slicerun", "slicerun: a portrait runner that slices what it meets."};
  GameOptions game;
  std::string mode = "runner";

  // Parse fills game and mode through these bindings, so both are read only after it has run.
  ProgramCommandLine() {
    line.AddSwitch("--autoplay", "let a bot play", game.autoplay);
    line.AddCount("--levels", "stop after N finished levels", game.levels);
    line.AddChoice("--mode", "runner (default), ballsort or roller", kModeNames, mode);
    line.AddPath("--report", "FILE", "write one JSON line per finished level to FILE", game.reportPath);
  }
};

}  // namespace

const char* GameModeName(GameMode mode) {
  switch (mode) {
    case GameMode::Runner: return "runner";
    case GameMode::BallSort: return "ballsort";
    case GameMode::Roller: return "roller";
  }
  return "runner";
}

ProgramOptions ParseProgramCommandLine(const std::vector<std::string>& arguments) {
  ProgramCommandLine commandLine;
  ProgramOptions options;
  options.engine = commandLine.line.Parse(arguments);
  options.game = commandLine.game;
  // The text becomes an enum value by comparison with each mode's name: "ballsort" equals
  // GameModeName(GameMode::BallSort), so that mode is set.
  for (GameMode mode : {GameMode::Runner, GameMode::BallSort, GameMode::Roller})
    if (commandLine.mode == GameModeName(mode)) options.game.mode = mode;
  return options;
}

ProgramOptions ParseProgramCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  // Starts at 1 because argv[0] is the program's name.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return ParseProgramCommandLine(arguments);
}

std::string ProgramUsage() { return ProgramCommandLine().line.Help(); }

const GameOptions& Options() { return Current(); }

// Hands back the options it replaces, so a caller can restore them later.
GameOptions SetOptions(GameOptions options) {
  GameOptions previous = std::move(Current());
  Current() = std::move(options);
  return previous;
}

}  // namespace game
