#pragma once
// The end of a program that prints to standard output: what it printed must have arrived. A full
// disk or a closed pipe under standard output (`--json > /dev/full`) would otherwise lose the
// output while the program says it succeeded.

#include <string_view>

namespace engine {

// The exit code for standard output that failed (a write or the final flush).
inline constexpr int kStandardOutputFailedExitCode = 2;

// Flushes standard output (C++ streams and C stdio both) and returns `exitCode` when everything
// printed was written; otherwise prints "PROGRAM: cannot write to standard output: REASON" on
// standard error and returns kStandardOutputFailedExitCode. Call it on the way out of main.
int FinishStandardOutput(std::string_view program, int exitCode);

}  // namespace engine
