#pragma once
// The engine's own command-line options and the command line they are read from. A program adds
// its own options to an engine::CommandLine before parsing (see command_line.h); the engine knows
// nothing of them.
//
// Every option is optional; values follow the option as the next argument or after '='
// ("--frames 300", "--frames=300"). Anything else (an unknown option, a missing or malformed value,
// an option given twice, a stray argument) is a UsageError whose one-line message says what is
// wrong; programs print it and exit with code 2.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// Shortest frame time --fixed-dt accepts, in seconds: below it a run of real length would take
// billions of frames (and the physics' fixed steps per frame would round to nothing).
inline constexpr float kShortestFixedFrameTime = 1e-4f;

struct AppOptions {
  bool headless = false;               // no window: null renderer, silent audio, fixed frame time
  bool help = false;                   // print the usage and stop
  std::string dataDirectory;           // empty: the default data directory
  std::string contentDirectory;        // empty: the content folder found beside the program
  std::optional<std::uint64_t> seed;   // seed of every random choice
  std::string screenshotDirectory;     // empty: no screenshots
  std::optional<long long> frames;     // stop after this many frames (1 or more)
  std::optional<float> fixedDeltaTime; // seconds per frame, in [1e-4, 0.3333]
  std::string timingsPath;             // empty: no start-up timings written (see startup_timings.h)

  // The frame time every frame uses, if fixed: --fixed-dt, else 1/60 s when headless.
  std::optional<float> FixedFrameTime() const;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name with the engine's options only.
AppOptions ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace engine
