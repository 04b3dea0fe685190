/*
 * Flushes the C++ stream and then C stdio, turning any failure into a message on standard error
 * and a distinct exit code.
 */
#include "engine/core/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace engine {

int FinishStandardOutput(std::string_view program, int exitCode) {
  // Cleared so that an errno left by earlier work is not given as the reason.
  errno = 0;
  std::cout.flush();
  const bool streamFailed = !std::cout;
  int error = errno;
  const bool flushFailed = std::fflush(stdout) != 0;
  if (flushFailed) error = errno;
  if (!streamFailed && !flushFailed && !std::ferror(stdout)) return exitCode;
  std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n", static_cast<int>(program.size()), program.data(),
               error == ENOSPC ? "the disk is full" : error ? std::strerror(error) : "the write failed");
  return kStandardOutputFailedExitCode;
}

}  // namespace engine
