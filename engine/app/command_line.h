#pragma once
// A program's command line: the engine's options (headless, data and content folders, seed,
// screenshots, frames, fixed frame time, start-up timings, help) plus whatever the program adds before Parse.
// Values are checked while parsing; a bad one is a UsageError naming the option and the value.
// `--help` lists every option, the program's too.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app_options.h"

namespace CLI {
class App;
}

namespace engine {

class CommandLine {
 public:
  // `program` names the program in the usage line; `description` heads the --help text.
  CommandLine(std::string program, std::string description);
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // Program options; each may be given once. `target` must outlive Parse.
  void AddSwitch(const std::string& name, const std::string& help, bool& target);
  // A whole number of 1 or more.
  void AddCount(const std::string& name, const std::string& help, std::optional<int>& target);
  // One of `choices`.
  void AddChoice(const std::string& name, const std::string& help, const std::vector<std::string>& choices,
                 std::string& target);
  // A non-empty path; `valueName` shows in the help ("FILE", "DIR").
  void AddPath(const std::string& name, const std::string& valueName, const std::string& help, std::string& target);

  // Reads the arguments after the program name; throws UsageError. With --help, `help` is set
  // and the other options are not checked.
  AppOptions Parse(const std::vector<std::string>& arguments);
  AppOptions Parse(int argc, const char* const* argv);

  // The text --help prints.
  std::string Help() const;

 private:
  std::unique_ptr<CLI::App> app_;
  AppOptions options_;
};

}  // namespace engine
