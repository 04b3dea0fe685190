// The program's whole command line: the engine's options and the game's, parsed together.

#include <gtest/gtest.h>

#include "options/game_options.h"

namespace gametest {
namespace {

using options::ParseProgramCommandLine;

// Valued options appear both as two words and joined by an equals sign, mixed in one line, so a
// switch or a value that swallowed its neighbour would upset the fields checked after it.
TEST(ProgramCommandLine, ParsesEveryOptionInBothForms) {
  const options::ProgramOptions options = ParseProgramCommandLine(
      {"--headless", "--autoplay", "--levels", "3", "--mode=ballsort", "--data-dir", "/tmp/d", "--content-dir=/tmp/c",
       "--seed", "18446744073709551615", "--screenshots=shots", "--frames", "300", "--fixed-dt", "0.02", "--report",
       "out.jsonl"});
  EXPECT_TRUE(options.engine.headless);
  EXPECT_TRUE(options.game.autoplay);
  EXPECT_FALSE(options.engine.help);
  EXPECT_EQ(options.game.levels, 3);
  EXPECT_EQ(options.game.mode, options::GameMode::BallSort);
  EXPECT_EQ(options.engine.dataDirectory, "/tmp/d");
  EXPECT_EQ(options.engine.contentDirectory, "/tmp/c");
  // This is 2^64 - 1, the largest 64-bit unsigned number; a seed read through a signed integer or
  // a double would not come back exact.
  EXPECT_EQ(options.engine.seed, 18446744073709551615ull);
  EXPECT_EQ(options.engine.screenshotDirectory, "shots");
  EXPECT_EQ(options.engine.frames, 300);
  // The comparison is exact: the text has to become the very float that the literal 0.02f gives.
  EXPECT_EQ(options.engine.fixedDeltaTime, 0.02f);
  EXPECT_EQ(options.game.reportPath, "out.jsonl");
  // Both --headless and --fixed-dt are given, so the explicit time must win over the 1/60 s a
  // headless run otherwise gets.
  EXPECT_EQ(options.engine.FixedFrameTime(), 0.02f);
}

TEST(ProgramCommandLine, DefaultsAndTheHeadlessFrameTime) {
  const options::ProgramOptions none = ParseProgramCommandLine(std::vector<std::string>{});
  EXPECT_FALSE(none.engine.headless);
  EXPECT_EQ(none.game.mode, options::GameMode::Runner);
  EXPECT_FALSE(none.engine.frames);
  // With neither --headless nor --fixed-dt the result is empty rather than zero, which is how a
  // caller tells real-time pacing from a fixed step.
  EXPECT_FALSE(none.engine.FixedFrameTime()) << "a window paces by real time";
  EXPECT_FLOAT_EQ(*ParseProgramCommandLine({"--headless"}).engine.FixedFrameTime(), 1.0f / 60.0f);
  EXPECT_TRUE(ParseProgramCommandLine({"-h"}).engine.help);
  EXPECT_TRUE(ParseProgramCommandLine({"--help"}).engine.help);
  EXPECT_EQ(ParseProgramCommandLine({"--mode", "roller"}).game.mode, options::GameMode::Roller);
  // The lower bound is inclusive; the table of bad lines below holds the refused side, with 0 and
  // 1e-7.
  EXPECT_EQ(ParseProgramCommandLine({"--fixed-dt", "0.0001"}).engine.fixedDeltaTime, 1e-4f) << "the shortest frame accepted";
}

// The names are listed by hand and looked up in the usage text, so an option added to the parser
// needs adding here too.
TEST(ProgramCommandLine, HelpListsEveryOption) {
  const std::string help = options::ProgramUsage();
  for (const char* option : {"--headless", "--autoplay", "--autoplay-skill", "--levels", "--mode", "--data-dir", "--content-dir", "--seed",
                             "--screenshots", "--frames", "--fixed-dt", "--report", "--help"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(ProgramCommandLine, TheBotsSkillIsExpertUnlessNamed) {
  EXPECT_EQ(ParseProgramCommandLine({"--autoplay"}).game.autoplaySkill, options::AutoplaySkill::Expert);
  // Goes through AutoplaySkillName and back, so the names the program prints and those it parses
  // can't drift apart. --autoplay comes along because a skill without it is refused.
  for (const options::AutoplaySkill skill : {options::AutoplaySkill::Novice, options::AutoplaySkill::Casual, options::AutoplaySkill::Expert})
    EXPECT_EQ(ParseProgramCommandLine({"--autoplay", std::string("--autoplay-skill=") + options::AutoplaySkillName(skill)})
                  .game.autoplaySkill,
              skill);
}

TEST(ProgramCommandLine, OptionsReachGameCodeThroughOneAccessor) {
  options::GameOptions options;
  options.autoplay = true;
  options.levels = 2;
  // SetOptions hands back the options it replaces. They are shared by the whole process, so
  // they're put back below; otherwise later tests would run with autoplay on and two levels.
  const options::GameOptions previous = options::SetOptions(options);
  EXPECT_TRUE(options::Options().autoplay);
  EXPECT_EQ(options::Options().levels, 2);
  options::SetOptions(previous);
  EXPECT_FALSE(options::Options().autoplay);
}

// Each kind of option refuses a second copy on its own: one option of every kind, given twice in
// the two forms, with the same value and with another.
TEST(ProgramCommandLine, AnOptionOfEveryKindGivenTwiceIsRefused) {
  struct Case {
    const char* kind;
    std::vector<std::string> arguments;
    const char* option;
  };
  // In a row with values the first copy must use the two-word form, because the loop takes the
  // first two arguments as the single copy. The --data-dir and --seed rows repeat the same value,
  // which is no excuse for a second copy.
  const Case cases[] = {
      {"switch", {"--autoplay", "--autoplay"}, "--autoplay"},
      {"count", {"--levels", "1", "--levels=2"}, "--levels"},
      {"path", {"--report", "a.jsonl", "--report=b.jsonl"}, "--report"},
      {"engine path", {"--data-dir", "/tmp/d", "--data-dir", "/tmp/d"}, "--data-dir"},
      {"choice", {"--mode", "runner", "--mode=ballsort"}, "--mode"},
      {"seed", {"--seed", "1", "--seed", "1"}, "--seed"},
      {"frame time", {"--fixed-dt", "0.02", "--fixed-dt=0.05"}, "--fixed-dt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    try {
      ParseProgramCommandLine(c.arguments);
      // ADD_FAILURE records the failure and carries on, where FAIL would leave the test and skip
      // the remaining kinds.
      ADD_FAILURE() << "accepted";
    } catch (const engine::UsageError& error) {
      // The whole message is compared, and it names the option without its value:
      // "--mode=ballsort" gives "--mode is given twice".
      EXPECT_EQ(std::string(error.what()), std::string(c.option) + " is given twice");
    }
    // Once is fine: the refusal is about the second copy, not the value.
    const std::vector<std::string> once(c.arguments.begin(), c.arguments.begin() + (c.arguments.size() == 2 ? 1 : 2));
    // The switch row has two arguments and keeps one, "--autoplay"; the count row has three and
    // keeps two, "--levels" and "1".
    EXPECT_NO_THROW(ParseProgramCommandLine(once));
  }
}

struct BadLine {
  std::vector<std::string> arguments;
  std::string message;  // must appear in the error
};

class BadCommandLines : public ::testing::TestWithParam<BadLine> {};

// Runs once per table row. Only UsageError is caught, so an exception of another type fails the
// row.
TEST_P(BadCommandLines, GiveOneClearError) {
  try {
    ParseProgramCommandLine(GetParam().arguments);
    FAIL() << "accepted";
  } catch (const engine::UsageError& error) {
    const std::string message = error.what();
    // A substring is enough, so a row can pin a full sentence or just the quoted input.
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
  }
}

// In the "--frames", "--headless" row the second word is taken as the value, so the error quotes
// it instead of reporting a missing value. The twenty-digit seed is above 18446744073709551615 and
// must be refused, not wrapped. "nan" has its own row because it compares false with both ends of
// a range, so a check for too small or too large alone would let it pass.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLines,
    ::testing::Values(BadLine{{"--fast"}, "--fast"},
                      BadLine{{"levels"}, "levels"},
                      BadLine{{"--frames"}, "--frames needs a value"},
                      BadLine{{"--frames", "0"}, "--frames: takes a whole number of 1 or more (got \"0\")"},
                      BadLine{{"--frames", "12x"}, "(got \"12x\")"},
                      BadLine{{"--frames", "--headless"}, "(got \"--headless\")"},
                      BadLine{{"--levels", "-1"}, "--levels"},
                      BadLine{{"--levels=2.5"}, "(got \"2.5\")"},
                      BadLine{{"--seed", "-4"}, "--seed"},
                      BadLine{{"--seed", "99999999999999999999"}, "--seed"},
                      BadLine{{"--mode", "golf"}, "--mode: takes runner, ballsort or roller (got \"golf\")"},
                      BadLine{{"--fixed-dt", "0"}, "--fixed-dt: takes seconds from 0.0001 to 0.3333"},
                      BadLine{{"--fixed-dt", "1e-7"}, "(got \"1e-7\")"},
                      BadLine{{"--fixed-dt", "1"}, "(got \"1\")"},
                      BadLine{{"--fixed-dt", "nan"}, "(got \"nan\")"},
                      BadLine{{"--data-dir="}, "--data-dir"},
                      BadLine{{"--report="}, "--report"},
                      BadLine{{"--headless=yes"}, "headless"},
                      BadLine{{"--headless", "--headless"}, "--headless is given twice"},
                      BadLine{{"--levels", "1", "--levels", "2"}, "--levels is given twice"},
                      BadLine{{"--frames", "3", "--frames=4"}, "--frames is given twice"},
                      BadLine{{"--autoplay", "--autoplay-skill", "pro"},
                              "--autoplay-skill: takes novice, casual or expert (got \"pro\")"},
                      BadLine{{"--autoplay-skill", "novice"}, "--autoplay-skill sets how well the bot plays: give --autoplay too"},
                      BadLine{{"--autoplay", "--autoplay-skill", "novice", "--autoplay-skill=casual"},
                              "--autoplay-skill is given twice"}));

}  // namespace
}  // namespace gametest
