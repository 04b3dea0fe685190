#pragma once
// The game's command line. Every option is optional; values follow the option as the next
// argument or after '=' ("--frames 300", "--frames=300"). Anything else — an unknown option, a
// missing or malformed value, an option given twice, a stray argument — is a UsageError whose
// message says what is wrong; the program prints it and exits with code 2.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

enum class GameMode { Runner, BallSort, Roller };

// "runner", "ballsort", "roller": the names the command line uses.
const char* GameModeName(GameMode mode);

struct AppOptions {
  bool headless = false;               // no window: null renderer, silent audio, fixed frame time
  bool autoplay = false;               // a bot plays
  bool help = false;                   // print the usage and stop
  std::optional<int> levels;           // stop after this many finished levels (1 or more)
  GameMode mode = GameMode::Runner;
  std::string dataDirectory;           // empty: the default data directory
  std::optional<std::uint64_t> seed;   // seed of every random choice
  std::string screenshotDirectory;     // empty: no screenshots
  std::optional<long long> frames;     // stop after this many frames (1 or more)
  std::optional<float> fixedDeltaTime; // seconds per frame, in (0, 0.3333]
  std::string reportPath;              // empty: no report

  // The frame time every frame uses, if fixed: --fixed-dt, else 1/60 s when headless.
  std::optional<float> FixedFrameTime() const;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name.
AppOptions ParseCommandLine(const std::vector<std::string>& arguments);
AppOptions ParseCommandLine(int argc, const char* const* argv);

// The text --help prints.
std::string UsageText();

}  // namespace engine
