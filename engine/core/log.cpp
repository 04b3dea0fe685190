#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
LogSink& CurrentSink() {
  static LogSink sink;
  return sink;
}
}  // namespace

void Log(std::string_view line) {
  if (auto& sink = CurrentSink()) {
    sink(line);
    return;
  }
#ifdef __EMSCRIPTEN__
  // In a browser standard output is the console's ordinary lines, while the page shows what
  // reaches standard error as the game's errors ("slicerun: ..."): these lines are not errors.
  std::fprintf(stdout, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stdout);
#else
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
#endif
}

LogSink SetLogSink(LogSink sink) {
  LogSink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

RecordingLog::RecordingLog() {
  previous_ = SetLogSink([this](std::string_view line) { lines_.emplace_back(line); });
}
RecordingLog::~RecordingLog() { SetLogSink(std::move(previous_)); }

bool RecordingLog::Contains(std::string_view fragment) const {
  for (const auto& line : lines_)
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
