#pragma once
// Diagnostic lines without levels. The default sink writes each line to standard error (in a
// browser to standard output, the console's ordinary lines: standard error there is for errors,
// which the page shows); tests install a recording sink to read what was logged.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using LogSink = std::function<void(std::string_view line)>;

void Log(std::string_view line);
// Replaces the sink; an empty function restores standard error. Returns the previous sink.
LogSink SetLogSink(LogSink sink);

// Collects every line while it lives, then puts the previous sink back.
class RecordingLog {
 public:
  RecordingLog();
  ~RecordingLog();
  RecordingLog(const RecordingLog&) = delete;
  RecordingLog& operator=(const RecordingLog&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  LogSink previous_;
};

}  // namespace engine
