// The engine's command line knows only the engine's options; a program adds its own.

#include <gtest/gtest.h>

#include "engine/app/command_line.h"

namespace apptest {
namespace {

TEST(CommandLine, TheEngineAloneRefusesTheGamesOptions) {
  EXPECT_THROW(engine::ParseCommandLine({"--autoplay"}), engine::UsageError);
  EXPECT_EQ(engine::ParseCommandLine({"--frames=7"}).frames, 7);
}

// The Add calls take the locals by reference and Parse writes into them, while the engine's own
// options, here --headless, come back in the returned AppOptions. The locals must therefore still
// be alive when Parse runs.
TEST(CommandLine, AProgramsOwnOptionsAreParsedCheckedAndListed) {
  engine::CommandLine line("tool", "a tool");
  bool loud = false;
  std::optional<int> rounds;
  std::string colour, out;
  line.AddSwitch("--loud", "be loud", loud);
  line.AddCount("--rounds", "how many rounds", rounds);
  line.AddChoice("--colour", "red or blue", {"red", "blue"}, colour);
  line.AddPath("--out", "FILE", "where to write", out);
  const engine::AppOptions options = line.Parse({"--loud", "--rounds=4", "--colour", "blue", "--out", "x.txt", "--headless"});
  EXPECT_TRUE(options.headless);
  EXPECT_TRUE(loud);
  EXPECT_EQ(rounds, 4);
  EXPECT_EQ(colour, "blue");
  EXPECT_EQ(out, "x.txt");
  // --frames is not added by this test, so finding it shows that the help lists the engine's
  // options beside the program's.
  for (const char* option : {"--loud", "--rounds", "--colour", "--out", "--frames"})
    EXPECT_NE(line.Help().find(option), std::string::npos) << option;

  engine::CommandLine other("tool", "a tool");
  other.AddChoice("--colour", "red or blue", {"red", "blue"}, colour);
  try {
    other.Parse({"--colour", "green"});
    FAIL() << "accepted";
  } catch (const engine::UsageError& error) {
    // The whole message is compared, so a change of wording or punctuation in the error breaks
    // this test.
    EXPECT_STREQ(error.what(), "--colour: takes red or blue (got \"green\")");
  }
}

}  // namespace
}  // namespace apptest
