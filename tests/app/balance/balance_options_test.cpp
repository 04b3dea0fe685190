// The balance tool's command line: what it runs by default, and one clear line for each bad value.

#include <gtest/gtest.h>

#include "app/balance/balance_options.h"

namespace {

using balance::ParseBalanceOptions;

TEST(BalanceOptions, ReadsEveryOptionAndDefaultsToEverything) {
  // Mixes both spellings, "--levels=3-5" in one argument and "--seeds", "2" in two, so each form
  // stays covered.
  const balance::BalanceOptions options =
      ParseBalanceOptions({"--mode", "ballsort", "--levels=3-5", "--seeds", "2", "--skills", "expert,novice", "--jobs", "3",
                           "--timeout", "1.5", "--content-dir", "c", "--game", "g", "--out", "o"});
  EXPECT_EQ(options.mode, "ballsort");
  EXPECT_EQ(options.firstLevel, 3);
  EXPECT_EQ(options.lastLevel, 5);
  EXPECT_EQ(options.seeds, 2);
  // The skills keep the order in which they were given, not the order of the defaults.
  EXPECT_EQ(options.skills, (std::vector<std::string>{"expert", "novice"}));
  EXPECT_EQ(options.jobs, 3);
  EXPECT_DOUBLE_EQ(options.timeoutSeconds, 1.5);
  EXPECT_EQ(options.contentDirectory, "c");
  EXPECT_EQ(options.gameProgram, "g");
  EXPECT_EQ(options.outDirectory, "o");

  // --out is present because parsing refuses a line without it. A single number for --levels sets
  // both ends of the range, here 7 to 7.
  const balance::BalanceOptions defaults = ParseBalanceOptions({"--out", "o", "--levels", "7"});
  EXPECT_EQ(defaults.mode, "runner");
  EXPECT_EQ(defaults.firstLevel, 7);
  EXPECT_EQ(defaults.lastLevel, 7);
  EXPECT_EQ(defaults.seeds, 40);
  EXPECT_EQ(defaults.skills, (std::vector<std::string>{"novice", "casual", "expert"}));
  EXPECT_EQ(defaults.jobs, 0) << "one per core";
  // Help is the exception: it is accepted without --out.
  EXPECT_TRUE(ParseBalanceOptions({"--help"}).help);
}

struct BadLine {
  std::vector<std::string> arguments;
  // A part of the expected error, not all of it; some cases check only the option's name or the
  // quoted bad value.
  std::string message;
};

TEST(BalanceOptions, EachBadLineGivesOneClearLine) {
  const BadLine cases[] = {
      {{}, "--out DIR is needed"},
      {{"--out", "o", "--out", "p"}, "--out is given twice"},
      {{"--out", "o", "--fast"}, "unknown option \"--fast\""},
      {{"--out", "o", "--mode", "roller"}, "--mode: takes runner or ballsort (got \"roller\")"},
      {{"--out", "o", "--levels", "5-2"}, "(got \"5-2\")"},
      {{"--out", "o", "--levels", "0"}, "--levels"},
      {{"--out", "o", "--levels", "1-"}, "(got \"1-\")"},
      {{"--out", "o", "--seeds", "0"}, "--seeds: takes a whole number of 1 or more"},
      {{"--out", "o", "--skills", "novice,pro"}, "(got \"novice,pro\")"},
      {{"--out", "o", "--skills", "expert,expert"}, "each skill once"},
      {{"--out", "o", "--jobs", "x"}, "--jobs"},
      {{"--out", "o", "--timeout", "-1"}, "--timeout: takes seconds above 0"},
      {{"--out", "o", "--content-dir="}, "--content-dir: takes a folder"},
      {{"--out", "o", "--seeds"}, "--seeds needs a value"}
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      ParseBalanceOptions(c.arguments);
      // Reached only when parsing did not throw. Just BalanceUsageError is caught, so an exception
      // of another type leaves the loop and fails the test.
      ADD_FAILURE() << "accepted";
    } catch (const balance::BalanceUsageError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
      // Not even a final newline is allowed in the message.
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

}  // namespace
