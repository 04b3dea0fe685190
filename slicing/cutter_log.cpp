/*
 * Keeps one sink for the whole program and sends each line there, or to standard error while the
 * sink is empty.
 */
#include "slicing/cutter_log.h"

#include <cstdio>
#include <utility>

namespace slicing {
namespace {
// Being local to the function, the sink is built on first use, so logging during static
// initialisation finds it ready.
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
}  // namespace

LogSink SetLogSink(LogSink sink) { return std::exchange(Sink(), std::move(sink)); }

void Log(std::string_view line) {
  if (Sink()) {
    Sink()(line);
  } else {
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
}

}  // namespace slicing
