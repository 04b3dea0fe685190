/*
 * Turns the command-line arguments into a BalanceOptions or throws a BalanceUsageError.
 * ParseBalanceOptions walks the arguments once, splits each into option and value, and hands the
 * value to a helper or checks it on the spot. The helpers share Refuse, which gives their messages
 * one form. Options that are not given keep the defaults of the struct, except --out, which must
 * be given unless help is asked for.
 */
#include "app/balance/balance_options.h"

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

namespace balance {
namespace {

// The names --skills accepts. The refusal messages and the usage text spell them out separately,
// so a new skill has to be added there too.
const std::vector<std::string> kSkills = {"novice", "casual", "expert"};

// Since this never returns, callers need no return or else after it. A bad count reads: --seeds:
// takes a whole number of 1 or more (got "0").
[[noreturn]] void Refuse(const std::string& option, const std::string& wanted, const std::string& value) {
  throw BalanceUsageError(option + ": takes " + wanted + " (got \"" + value + "\")");
}

// True only when the whole text is a number that fits an int: "12x" stops early, and " 12" and
// "+12" do not parse. "-3" is accepted, so callers check the range themselves. After a false
// result, number may already hold the leading digits.
bool WholeNumber(const std::string& text, int& number) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  return error == std::errc() && stop == end && !text.empty();
}

// Because 0 is refused, the jobs default of 0 (one per core) can only be had by leaving --jobs
// out.
int Count(const std::string& option, const std::string& value) {
  int number = 0;
  if (!WholeNumber(value, number) || number < 1) Refuse(option, "a whole number of 1 or more", value);
  return number;
}

void Levels(const std::string& value, BalanceOptions& options) {
  const std::size_t dash = value.find('-');
  int first = 0, last = 0;
  // Without a dash the comma expression copies first to last, so "7" becomes 7 to 7, while "3-8"
  // becomes 3 to 8. "-5" has its dash at position 0, which leaves an empty first number and is
  // refused.
  const bool read = dash == std::string::npos ? WholeNumber(value, first) && (last = first, true)
                                              : WholeNumber(value.substr(0, dash), first) &&
                                                    WholeNumber(value.substr(dash + 1), last);
  if (!read || first < 1 || last < first) Refuse("--levels", "a level or a range A-B of levels from 1 (A <= B)", value);
  options.firstLevel = first;
  options.lastLevel = last;
}

void Skills(const std::string& value, BalanceOptions& options) {
  // The given list replaces the default of all three skills, in the order typed.
  options.skills.clear();
  std::stringstream list(value);
  for (std::string skill; std::getline(list, skill, ',');) {
    bool known = false;
    for (const std::string& name : kSkills) known = known || skill == name;
    if (!known) Refuse("--skills", "a comma-separated list of novice, casual and expert", value);
    for (const std::string& taken : options.skills)
      if (taken == skill) Refuse("--skills", "each skill once", value);
    options.skills.push_back(skill);
  }
  // An empty value never enters the loop, so it is caught here.
  if (options.skills.empty()) Refuse("--skills", "a comma-separated list of novice, casual and expert", value);
}

}  // namespace

// The defaults are written by hand here and again in BalanceOptions; change both together.
std::string BalanceUsage() {
  return "usage: slicerun-balance [--mode runner|ballsort] [--levels A-B] [--seeds N] [--skills LIST] [--jobs N]\n"
         "                        [--timeout S] [--content-dir DIR] [--game FILE] --out DIR\n"
         "Plays every level of the range with every seed (1 to N) and skill, each run a headless game\n"
         "played by the bot, and writes DIR/balance.json, DIR/balance.md, DIR/difficulty.svg and .png.\n"
         "  --mode        runner (default) or ballsort\n"
         "  --levels      a level or a range (default 1-12)\n"
         "  --seeds       seeds 1 to N (default 40)\n"
         "  --skills      comma-separated: novice,casual,expert (default all three)\n"
         "  --jobs        runs at once (default: one per processor core)\n"
         "  --timeout     seconds a run may take before it is stopped and counted as hung (default 120)\n"
         "  --content-dir the content the game plays (default: the game's own)\n"
         "  --game        the game program (default: slicerun beside this program)\n"
         "  --out         the folder the results go to (made when missing)\n"
         "  --help        print this\n";
}

BalanceOptions ParseBalanceOptions(const std::vector<std::string>& arguments) {
  BalanceOptions options;
  std::set<std::string> given;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string option = arguments[i];
    std::string value;
    bool hasValue = false;
    // Only the first "=" splits, so "--out=a=b" gives the value "a=b".
    if (const std::size_t equals = option.find('='); option.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = option.substr(equals + 1);
      option = option.substr(0, equals);
      hasValue = true;
    }
    // Help ends the parsing at once: later arguments are not looked at and --out is not required.
    // Errors in earlier arguments have already been thrown.
    if (option == "--help" || option == "-h") {
      options.help = true;
      return options;
    }
    // An option added here needs a branch below as well, or its value ends up as the output
    // folder.
    static const std::set<std::string> kOptions = {"--mode",    "--levels",      "--seeds", "--skills", "--jobs",
                                                   "--timeout", "--content-dir", "--game",  "--out"};
    if (!kOptions.count(option)) throw BalanceUsageError("unknown option \"" + arguments[i] + "\" (see --help)");
    // The name is compared after the split, so "--seeds 5 --seeds=6" counts as given twice.
    if (!given.insert(option).second) throw BalanceUsageError(option + " is given twice");
    if (!hasValue) {
      if (i + 1 >= arguments.size()) throw BalanceUsageError(option + " needs a value");
      // Advancing i here keeps the loop from reading the value as the next option.
      value = arguments[++i];
    }
    if (option == "--mode") {
      if (value != "runner" && value != "ballsort") Refuse(option, "runner or ballsort", value);
      options.mode = value;
    } else if (option == "--levels") {
      Levels(value, options);
    } else if (option == "--seeds") {
      options.seeds = Count(option, value);
    } else if (option == "--skills") {
      Skills(value, options);
    } else if (option == "--jobs") {
      options.jobs = Count(option, value);
    } else if (option == "--timeout") {
      double seconds = 0.0;
      const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      // std::from_chars also reads "inf" and "nan", which is why isfinite is needed.
      if (error != std::errc() || stop != value.data() + value.size() || !std::isfinite(seconds) || seconds <= 0.0)
        Refuse(option, "seconds above 0", value);
      options.timeoutSeconds = seconds;
    } else if (value.empty()) {
      // Only the three path options get this far, since the branches above refuse an empty value
      // themselves.
      Refuse(option, option == "--game" ? "a file" : "a folder", value);
    } else if (option == "--content-dir") {
      options.contentDirectory = value;
    } else if (option == "--game") {
      options.gameProgram = value;
    } else {
      // Only --out is left, because kOptions let no other name through.
      options.outDirectory = value;
    }
  }
  if (options.outDirectory.empty()) throw BalanceUsageError("--out DIR is needed: the folder the results go to");
  return options;
}

}  // namespace balance
