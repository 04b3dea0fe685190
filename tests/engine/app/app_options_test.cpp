/*
 * Checks how a list of arguments becomes an AppOptions, and how a bad list becomes a UsageError.
 * Two plain tests read the parsed fields back, one from a long line and one from lines with few
 * options or none. A parameterised test then runs each row of a table of bad lines through the
 * same parser and looks for the expected text in the error, so a new bad line needs just a new
 * row.
 */
#include <gtest/gtest.h>

#include "engine/app/app_options.h"

namespace apptest {
namespace {

using engine::AppOptions;
using engine::ParseCommandLine;

TEST(AppOptions, ParsesEveryOptionInBothForms) {
  // Mixes both spellings: a value as the next argument (--levels 3) and one joined by an equals
  // sign (--mode=ballsort). The seed is 2^64 - 1, the largest 64-bit unsigned value, so parsing it
  // through a signed or floating type would show up below.
  AppOptions options = ParseCommandLine({"--headless", "--autoplay", "--levels", "3", "--mode=ballsort", "--data-dir", "/tmp/d",
                                         "--seed", "18446744073709551615", "--screenshots=shots", "--frames", "300",
                                         "--fixed-dt", "0.02", "--report", "out.jsonl"});
  EXPECT_TRUE(options.headless);
  EXPECT_TRUE(options.autoplay);
  EXPECT_FALSE(options.help);
  EXPECT_EQ(options.levels, 3);
  EXPECT_EQ(options.mode, engine::GameMode::BallSort);
  EXPECT_EQ(options.dataDirectory, "/tmp/d");
  EXPECT_EQ(options.seed, 18446744073709551615ull);
  EXPECT_EQ(options.screenshotDirectory, "shots");
  EXPECT_EQ(options.frames, 300);
  EXPECT_EQ(options.fixedDeltaTime, 0.02f);
  EXPECT_EQ(options.reportPath, "out.jsonl");
  // An explicit --fixed-dt wins over the 1/60 s that --headless gives by itself.
  EXPECT_EQ(options.FixedFrameTime(), 0.02f);
}

TEST(AppOptions, DefaultsAndTheHeadlessFrameTime) {
  AppOptions none = ParseCommandLine(std::vector<std::string>{});
  EXPECT_FALSE(none.headless);
  EXPECT_EQ(none.mode, engine::GameMode::Runner);
  EXPECT_FALSE(none.frames);
  EXPECT_FALSE(none.FixedFrameTime()) << "a window paces by real time";
  EXPECT_FLOAT_EQ(*ParseCommandLine({"--headless"}).FixedFrameTime(), 1.0f / 60.0f);
  EXPECT_TRUE(ParseCommandLine({"-h"}).help);
  EXPECT_EQ(ParseCommandLine({"--mode", "roller"}).mode, engine::GameMode::Roller);
}

struct BadLine {
  std::vector<std::string> arguments;
  std::string message;  // must appear in the error
};

class BadCommandLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLines, GiveOneClearError) {
  try {
    ParseCommandLine(GetParam().arguments);
    FAIL() << "accepted";
  } catch (const engine::UsageError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
  }
}

// Messages are matched as substrings, so a row may hold just the telling part. In the row with
// --frames and --headless, the argument after an option is taken as its value even when it looks
// like an option. The seed 99999999999999999999 is above 2^64 - 1 and has to be refused, not
// wrapped.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLines,
    ::testing::Values(BadLine{{"--fast"}, "unknown option --fast"},
                      BadLine{{"levels"}, "unexpected argument \"levels\""},
                      BadLine{{"--frames"}, "--frames needs a value"},
                      BadLine{{"--frames", "0"}, "--frames takes a whole number of 1 or more (got \"0\")"},
                      BadLine{{"--frames", "12x"}, "(got \"12x\")"},
                      BadLine{{"--frames", "--headless"}, "(got \"--headless\")"},
                      BadLine{{"--levels", "-1"}, "--levels takes a whole number of 1 or more"},
                      BadLine{{"--levels=2.5"}, "(got \"2.5\")"},
                      BadLine{{"--seed", "-4"}, "--seed takes a whole number of 0 or more"},
                      BadLine{{"--seed", "99999999999999999999"}, "--seed"},
                      BadLine{{"--mode", "golf"}, "--mode takes runner, ballsort or roller (got \"golf\")"},
                      BadLine{{"--fixed-dt", "0"}, "--fixed-dt takes seconds above 0 and at most 0.3333"},
                      BadLine{{"--fixed-dt", "1"}, "(got \"1\")"},
                      BadLine{{"--fixed-dt", "nan"}, "(got \"nan\")"},
                      BadLine{{"--data-dir="}, "--data-dir takes a folder"},
                      BadLine{{"--headless=yes"}, "--headless takes no value"},
                      BadLine{{"--frames", "3", "--frames=4"}, "--frames is given twice"}));

}  // namespace
}  // namespace apptest
