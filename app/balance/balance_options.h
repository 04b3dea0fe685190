#pragma once
// The command line of slicerun-balance: which runs to make (mode, levels, seeds, skills), how (the
// game program, parallel jobs, a time limit per run, a content folder) and where the results go.
// Every value is checked while parsing; a bad one is a BalanceUsageError of one line.

#include <stdexcept>
#include <string>
#include <vector>

namespace balance {

struct BalanceUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct BalanceOptions {
  std::string mode = "runner";  // "runner" or "ballsort"
  int firstLevel = 1;
  int lastLevel = 12;
  int seeds = 40;  // seeds 1 to N
  std::vector<std::string> skills = {"novice", "casual", "expert"};
  int jobs = 0;              // 0: one per processor core
  double timeoutSeconds = 120.0;  // a run still going after this is stopped and counted as hung
  std::string contentDirectory;   // empty: the game's own content
  std::string gameProgram;        // empty: slicerun beside this program
  std::string outDirectory;
  bool help = false;
};

// The arguments after the program name.
BalanceOptions ParseBalanceOptions(const std::vector<std::string>& arguments);
std::string BalanceUsage();

}  // namespace balance
