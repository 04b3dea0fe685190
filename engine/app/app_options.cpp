/*
 * Turns the command line into an AppOptions. The argc/argv overload drops the program name and
 * passes the rest on to the vector overload, which splits each option from its value and finds it
 * in one of two tables: handlers that check and store a value, or switches that set a bool. The
 * first problem throws UsageError, so a caller gets either complete options or none.
 */
#include "engine/app/app_options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "engine/core/time.h"

namespace engine {
namespace {

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

// Whole-string parses: "12x", "+3", " 4" and "" are refused rather than read in part.
template <typename Integer>
std::optional<Integer> ParseInteger(const std::string& text) {
  Integer value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, hence the check of the end. A
  // number too large for the type sets the error: 2147483648 is refused for a 32-bit int. For an
  // unsigned type a minus sign is refused as well.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<float> ParseSeconds(const std::string& text) {
  float value = 0.0f;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", which isfinite turns away here so that callers need
  // only check the range.
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value)) return std::nullopt;
  return value;
}

[[noreturn]] void Refuse(const std::string& option, const std::string& expected, const std::string& given) {
  throw UsageError(option + " takes " + expected + " (got \"" + given + "\")");
}

}  // namespace

const char* GameModeName(GameMode mode) {
  switch (mode) {
    case GameMode::Runner: return "runner";
    case GameMode::BallSort: return "ballsort";
    case GameMode::Roller: return "roller";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "runner";
}

std::optional<float> AppOptions::FixedFrameTime() const {
  // The explicit time comes first, so --fixed-dt also overrides the headless default. An empty
  // result leaves the frame time unfixed.
  if (fixedDeltaTime) return fixedDeltaTime;
  if (headless) return kHeadlessFrameTime;
  return std::nullopt;
}

AppOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  AppOptions options;
  using Apply = std::function<void(const std::string& value)>;
  const float longestFrame = Time{}.maximumDeltaTime;
  // Options that take a value.
  const std::map<std::string, Apply> valued = {
      {"--levels", [&](const std::string& value) {
         auto number = ParseInteger<int>(value);
         if (!number || *number < 1) Refuse("--levels", "a whole number of 1 or more", value);
         options.levels = *number;
       }},
      {"--mode", [&](const std::string& value) {
         if (value == "runner") options.mode = GameMode::Runner;
         else if (value == "ballsort") options.mode = GameMode::BallSort;
         else if (value == "roller") options.mode = GameMode::Roller;
         else Refuse("--mode", "runner, ballsort or roller", value);
       }},
      {"--data-dir", [&](const std::string& value) {
         // An empty folder has to be refused here: stored, it would look the same as the option
         // not being given.
         if (value.empty()) Refuse("--data-dir", "a folder", value);
         options.dataDirectory = value;
       }},
      {"--seed", [&](const std::string& value) {
         auto number = ParseInteger<std::uint64_t>(value);
         if (!number) Refuse("--seed", "a whole number of 0 or more", value);
         options.seed = *number;
       }},
      {"--screenshots", [&](const std::string& value) {
         if (value.empty()) Refuse("--screenshots", "a folder", value);
         options.screenshotDirectory = value;
       }},
      {"--frames", [&](const std::string& value) {
         auto number = ParseInteger<long long>(value);
         if (!number || *number < 1) Refuse("--frames", "a whole number of 1 or more", value);
         options.frames = *number;
       }},
      {"--fixed-dt", [&](const std::string& value) {
         auto seconds = ParseSeconds(value);
         // The limit is cut to six characters for the message: 0.333333 would read 0.3333.
         if (!seconds || *seconds <= 0.0f || *seconds > longestFrame)
           Refuse("--fixed-dt", "seconds above 0 and at most " + std::to_string(longestFrame).substr(0, 6), value);
         options.fixedDeltaTime = *seconds;
       }},
      {"--report", [&](const std::string& value) {
         if (value.empty()) Refuse("--report", "a file", value);
         options.reportPath = value;
       }},
  };
  // These pointers, like the handlers' captures, refer to the local options, so neither table may
  // outlive this call.
  const std::map<std::string, bool*> switches = {
      {"--headless", &options.headless}, {"--autoplay", &options.autoplay}, {"--help", &options.help}, {"-h", &options.help}};

  std::set<std::string> seen;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string option = arguments[i];
    std::optional<std::string> value;
    // Splits at the first '=' only, so "--data-dir=a=b" gives the value "a=b", and "--seed=" gives
    // an empty value rather than a missing one. Without the leading "--" nothing is split: "-h=1"
    // stays whole and ends as an unknown option.
    if (const std::size_t equals = option.find('='); option.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = option.substr(equals + 1);
      option = option.substr(0, equals);
    }
    // Both spellings of help share one key, so "-h --help" counts as given twice.
    if (!seen.insert(option == "-h" ? "--help" : option).second) throw UsageError(option + " is given twice");
    if (auto flag = switches.find(option); flag != switches.end()) {
      if (value) throw UsageError(option + " takes no value (got \"" + *value + "\")");
      *flag->second = true;
      continue;
    }
    auto apply = valued.find(option);
    if (apply == valued.end()) {
      // rfind with position 0 tests only the start of the string. A leading dash is reported as an
      // unknown option, anything else as a stray argument.
      if (option.rfind("-", 0) == 0) throw UsageError("unknown option " + option);
      throw UsageError("unexpected argument \"" + option + "\" (options start with --)");
    }
    if (!value) {
      if (i + 1 >= arguments.size()) throw UsageError(option + " needs a value");
      // Advancing i here keeps the loop from reading the value as an option. The next argument is
      // taken whatever it looks like: in "--frames --headless" the number parse then refuses
      // "--headless".
      value = arguments[++i];
    }
    apply->second(*value);
  }
  return options;
}

AppOptions ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  // Starts at 1 to skip the program name; with no further arguments the list is empty and the
  // defaults stand.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return ParseCommandLine(arguments);
}

// Nothing ties this text to the tables in ParseCommandLine, so an option added or changed there
// must be edited here by hand.
std::string UsageText() {
  return "Usage: slicerun [options]\n"
         "\n"
         "  --headless            run without a window: null renderer, silent audio, fixed frame time\n"
         "  --autoplay            let a bot play\n"
         "  --levels N            stop after N finished levels\n"
         "  --mode MODE           runner (default), ballsort or roller\n"
         "  --data-dir DIR        keep save data and analytics in DIR\n"
         "  --seed N              seed of every random choice, for repeatable runs\n"
         "  --screenshots DIR     write a PNG of every 60th frame to DIR\n"
         "  --frames N            stop after N frames\n"
         "  --fixed-dt S          every frame lasts S seconds (headless default: 1/60)\n"
         "  --report FILE         write one JSON line per finished level to FILE\n"
         "  --help                print this text\n";
}

}  // namespace engine
