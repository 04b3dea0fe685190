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
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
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
