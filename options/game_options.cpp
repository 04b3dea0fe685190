/*
 * Parses the program's arguments into engine and game options, refuses combinations that
 * contradict each other, and holds the options of the current run. Parsing works on a temporary
 * ProgramCommandLine and returns the result without touching the shared copy. SetOptions installs
 * a set of options, and Options, ReplayFileOfRun and SkillOfRun answer from whatever was installed
 * last.
 */
#include "options/game_options.h"

#include <algorithm>
#include <utility>

#include "engine/app/command_line.h"

namespace options {
namespace {

const std::vector<std::string> kModeNames = {"runner", "ballsort", "roller"};
const std::vector<std::string> kSkillNames = {"novice", "casual", "expert"};

GameOptions& Current() {
  static GameOptions options;
  return options;
}

// Both ParseProgramCommandLine and ProgramUsage describe the same options.
struct ProgramCommandLine {
  engine::CommandLine line{"slicerun", "slicerun: a portrait runner that slices what it meets."};
  GameOptions game;
  std::string mode = "runner";
  std::string skill;  // empty: not given

  // The bindings point at this object's own members, which Parse fills. Mode and skill arrive as
  // text and are turned into enum values afterwards.
  ProgramCommandLine() {
    line.AddSwitch("--autoplay", "let a bot play", game.autoplay);
    line.AddChoice("--autoplay-skill", "how well the bot plays: novice, casual or expert (default); needs --autoplay",
                   kSkillNames, skill);
    line.AddSwitch("--dev", "show the developer controls (tuning panels, DEV menu, frame counter)", game.dev);
    line.AddCount("--levels", "stop after N finished levels", game.levels);
    line.AddChoice("--mode", "runner (default), ballsort or roller", kModeNames, mode);
    line.AddPath("--report", "FILE", "write one JSON line per finished level to FILE", game.reportPath);
    line.AddPath("--record", "FILE", "write the run's input to FILE as a replay", game.recordPath);
    line.AddPath("--replay", "FILE", "play the input of the replay FILE (its seed and mode too) instead of the player's",
                 game.replayPath);
  }
};

}  // namespace

const char* AutoplaySkillName(AutoplaySkill skill) {
  switch (skill) {
    case AutoplaySkill::Novice: return "novice";
    case AutoplaySkill::Casual: return "casual";
    case AutoplaySkill::Expert: return "expert";
  }
  // Reached only by a value outside the enum, since each named skill returns above.
  return "expert";
}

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
  // The result can be ignored: mode starts as "runner" and the choices in kModeNames are the names
  // GameModeNamed knows.
  GameModeNamed(commandLine.mode, options.game.mode);
  // When no skill was given the text is empty and matches no name, so autoplaySkill keeps its
  // default.
  for (AutoplaySkill skill : {AutoplaySkill::Novice, AutoplaySkill::Casual, AutoplaySkill::Expert})
    if (commandLine.skill == AutoplaySkillName(skill)) options.game.autoplaySkill = skill;
  // A request for help skips the checks below, so it succeeds even beside options that conflict.
  if (options.engine.help) return options;
  const GameOptions& game = options.game;
  if (!commandLine.skill.empty() && !game.autoplay)
    throw engine::UsageError("--autoplay-skill sets how well the bot plays: give --autoplay too");
  // Only the arguments themselves tell whether a mode was given, because commandLine.mode reads
  // "runner" both by default and when asked for.
  if (!game.replayPath.empty()) {
    // The replay brings its own seed and mode, and its own input.
    const bool modeGiven = std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
      // rfind with position 0 tests for a prefix: "--mode=roller" matches, "--model" does not.
      return argument == "--mode" || argument.rfind("--mode=", 0) == 0;
    });
    const std::pair<const char*, bool> conflicts[] = {{"--seed", options.engine.seed.has_value()},
                                                      {"--mode", modeGiven},
                                                      {"--autoplay", game.autoplay},
                                                      {"--record", !game.recordPath.empty()}};
    // The first conflict in the order of the table is the one reported: with both --seed and
    // --record given, the message names --seed.
    for (const auto& [option, given] : conflicts)
      if (given) throw engine::UsageError(std::string("--replay plays a recorded run: leave out ") + option);
  }
  return options;
}

// On an unknown name it returns false and leaves `mode` as it was.
bool GameModeNamed(const std::string& name, GameMode& mode) {
  for (GameMode candidate : {GameMode::Runner, GameMode::BallSort, GameMode::Roller})
    if (name == GameModeName(candidate)) {
      mode = candidate;
      return true;
    }
  return false;
}

ProgramOptions ParseProgramCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return ParseProgramCommandLine(arguments);
}

std::string ProgramUsage() { return ProgramCommandLine().line.Help(); }

const GameOptions& Options() { return Current(); }

// A replay being played takes precedence over one being recorded; with neither, the result is an
// empty string. The reference points into the shared options, so a later SetOptions changes what
// it refers to.
const std::string& ReplayFileOfRun() {
  return Current().replayPath.empty() ? Current().recordPath : Current().replayPath;
}

// A bot playing now gives its own skill, a replay gives the replayedSkill stored in the options,
// and a run with neither gives an empty string.
std::string SkillOfRun() {
  if (Current().autoplay) return AutoplaySkillName(Current().autoplaySkill);
  return Current().replayPath.empty() ? std::string() : Current().replayedSkill;
}

// The old options are moved out before the new ones are stored, so the caller can pass the
// returned value back to restore them.
GameOptions SetOptions(GameOptions options) {
  GameOptions previous = std::move(Current());
  Current() = std::move(options);
  return previous;
}

}  // namespace options
