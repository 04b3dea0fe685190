/*
 * Turns argument strings into an AppOptions through a CLI11 app. The constructor registers the
 * engine's options and a program may add its own before Parse. Most options are taken as text by a
 * callback that checks the value, then stores it in options_ or in the caller's target. Refuse
 * throws a CLI11 error out of such a callback, and Parse rewords it into a UsageError. options_ is
 * not cleared between parses, so values from an earlier Parse stay.
 */
#include "engine/app/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include <CLI/CLI.hpp>

#include "engine/core/float_text.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// About 0.0167 seconds. The --fixed-dt help text names this default too, so change both together.
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

// Whole-string parses: "12x", "+3", " 4" and "" are refused rather than read in part.
template <typename Integer>
std::optional<Integer> ParseInteger(const std::string& text) {
  // from_chars stops at the first character that does not fit, so "12x" leaves `end` at the x and
  // fails the end check. A number too large for Integer comes back as an error, and an unsigned
  // Integer refuses "-1".
  Integer value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<float> ParseSeconds(const std::string& text) {
  float value = 0.0f;
  auto [end, error] = FloatFromChars(text.data(), text.data() + text.size(), value);
  // The finite check matters to --fixed-dt: a NaN compares false with both limits and would pass
  // its range test.
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Thrown from inside CLI11's parse so that its error carries the option's name.
[[noreturn]] void Refuse(const std::string& option, const std::string& expected, const std::string& given) {
  // CLI11 joins the two parts with ": ", so --frames 0 reads: --frames: takes a whole number of 1
  // or more (got "0"). Reworded relies on that separator.
  throw CLI::ValidationError(option, "takes " + expected + " (got \"" + given + "\")");
}

// CLI11 words two common mistakes in its own terms; say them the way a player reads them.
std::string Reworded(const CLI::ParseError& error) {
  // The option is whatever stands before the first ": ". "--seed: 1 required N missing" becomes
  // "--seed needs a value"; a message that does not start with a dashed option passes unchanged.
  // The matches depend on CLI11's exact wording.
  const std::string text = error.what();
  const std::size_t colon = text.find(": ");
  const std::string option = colon == std::string::npos ? std::string() : text.substr(0, colon);
  if (!option.empty() && option[0] == '-') {
    if (text.find("At Most 1 required but received") != std::string::npos) return option + " is given twice";
    if (text.find(" required ") != std::string::npos && text.find(" missing") != std::string::npos)
      return option + " needs a value";
  }
  return text;
}

// "--mode" shows its value as MODE in the help.
std::string UpperCase(std::string text) {
  // toupper is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// An explicit --fixed-dt wins over the headless default: --headless --fixed-dt 0.02 gives 0.02.
// With neither, the result is empty and no fixed time is imposed.
std::optional<float> AppOptions::FixedFrameTime() const {
  if (fixedDeltaTime) return fixedDeltaTime;
  if (headless) return kHeadlessFrameTime;
  return std::nullopt;
}

CommandLine::CommandLine(std::string program, std::string description)
    : app_(std::make_unique<CLI::App>(std::move(description), std::move(program))) {
  app_->allow_extras(false);
  app_->set_help_flag("-h,--help", "print this text");
  AddSwitch("--headless", "run without a window: null renderer, silent audio, fixed frame time", options_.headless);
  AddPath("--data-dir", "DIR", "keep save data, analytics and logs in DIR", options_.dataDirectory);
  AddPath("--content-dir", "DIR", "read scenes, levels, meshes and sounds from DIR (default: the content beside the program)",
          options_.contentDirectory);
  app_->add_option_function<std::string>(
          "--seed",
          [this](const std::string& value) {
            // Taken as text, so that ParseInteger decides what counts as a number and Refuse words
            // the error.
            auto number = ParseInteger<std::uint64_t>(value);
            if (!number) Refuse("--seed", "a whole number of 0 or more", value);
            options_.seed = *number;
          },
          "seed of every random choice, for repeatable runs")
      ->type_name("N")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  AddPath("--screenshots", "DIR", "write PNGs of the moments of each level to DIR (headless too: drawn offscreen)",
          options_.screenshotDirectory);
  AddPath("--timings", "FILE",
          "at the end of the run, write to FILE when its first frame and the first frame of each scene ended (for benchmarks)",
          options_.timingsPath);
  app_->add_option_function<std::string>(
          "--frames",
          [this](const std::string& value) {
            auto number = ParseInteger<long long>(value);
            if (!number || *number < 1) Refuse("--frames", "a whole number of 1 or more", value);
            options_.frames = *number;
          },
          "stop after N frames")
      ->type_name("N")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  app_->add_option_function<std::string>(
          "--fixed-dt",
          [this](const std::string& value) {
            // The upper limit is the default of a freshly made Time, not the setting of a running
            // World.
            const float longest = Time{}.maximumDeltaTime;
            auto seconds = ParseSeconds(value);
            // The empty case is tested first because the comparisons dereference `seconds`.
            if (!seconds || *seconds < kShortestFixedFrameTime || *seconds > longest) {
              char range[64];
              std::snprintf(range, sizeof range, "seconds from %g to %g", static_cast<double>(kShortestFixedFrameTime),
                            static_cast<double>(longest));
              Refuse("--fixed-dt", range, value);
            }
            options_.fixedDeltaTime = *seconds;
          },
          "every frame lasts S seconds (headless default: 1/60)")
      ->type_name("S")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
}

// Defined here because the header only declares CLI::App, and unique_ptr needs the complete type
// to delete it.
CommandLine::~CommandLine() = default;

void CommandLine::AddSwitch(const std::string& name, const std::string& help, bool& target) {
  // Without a flag override, --headless=false is an error rather than a way to switch it off.
  app_->add_flag(name, target, help)->disable_flag_override()->multi_option_policy(CLI::MultiOptionPolicy::Throw);
}

// The callback runs during Parse, long after this returns, so it copies `name` but keeps a
// reference to `target`. An option that is not given leaves `target` as it was.
void CommandLine::AddCount(const std::string& name, const std::string& help, std::optional<int>& target) {
  app_->add_option_function<std::string>(
          name,
          [name, &target](const std::string& value) {
            auto number = ParseInteger<int>(value);
            if (!number || *number < 1) Refuse(name, "a whole number of 1 or more", value);
            target = *number;
          },
          help)
      ->type_name("N")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
}

// `name` needs a character other than dashes, or the substr for the help's value name throws.
void CommandLine::AddChoice(const std::string& name, const std::string& help, const std::vector<std::string>& choices,
                            std::string& target) {
  std::string listed;
  // Three choices a, b, c are listed as "a, b or c"; a single choice stands alone.
  for (std::size_t i = 0; i < choices.size(); ++i)
    listed += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
  app_->add_option_function<std::string>(
          name,
          [name, choices, listed, &target](const std::string& value) {
            if (std::find(choices.begin(), choices.end(), value) == choices.end()) Refuse(name, listed, value);
            target = value;
          },
          help)
      ->type_name(UpperCase(name.substr(name.find_first_not_of('-'))))
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
}

void CommandLine::AddPath(const std::string& name, const std::string& valueName, const std::string& help,
                          std::string& target) {
  // Only "DIR" is worded as a folder. The word serves the error message; whether the path exists
  // is not checked here.
  const std::string what = valueName == "DIR" ? "a folder" : "a file";
  app_->add_option_function<std::string>(
          name,
          [name, what, &target](const std::string& value) {
            if (value.empty()) Refuse(name, what, value);
            target = value;
          },
          help)
      ->type_name(valueName)
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
}

AppOptions CommandLine::Parse(const std::vector<std::string>& arguments) {
  // CLI11 takes its arguments last to first.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  // CallForHelp derives from ParseError, so it must be caught first, or --help would end as a
  // UsageError.
  try {
    app_->parse(reversed);
  } catch (const CLI::CallForHelp&) {
    options_.help = true;
  } catch (const CLI::ParseError& error) {
    throw UsageError(Reworded(error));
  }
  return options_;
}

AppOptions CommandLine::Parse(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  // Starts at 1 to skip the program name; an argc of 0 gives an empty list.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return Parse(arguments);
}

std::string CommandLine::Help() const { return app_->help(); }

// For callers without options of their own: anything beyond the engine's set is refused as
// unknown.
AppOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine commandLine("program", "");
  return commandLine.Parse(arguments);
}

}  // namespace engine
