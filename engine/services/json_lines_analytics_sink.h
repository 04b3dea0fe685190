#pragma once
// The default analytics sink: one JSON object per report, appended to a file and flushed at once,
// so a report survives a crash right after it. Lines look like
//   {"event":"game_started","level":"3","time":"2024-05-01T12:00:00Z"}
//   {"event":"game_finished","level":"4","completed":true,"score":0.0,"time":"..."}
// The file and its folder are created on the first report. When the file cannot be opened or
// written, one log line says so and later reports are dropped.

#include <filesystem>
#include <fstream>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/services/analytics.h"

namespace engine {

class JsonLinesAnalyticsSink : public AnalyticsSink {
 public:
  explicit JsonLinesAnalyticsSink(std::filesystem::path file);
  // analytics.jsonl in the data directory.
  static std::filesystem::path DefaultFile();

  void GameStarted(std::string_view level) override;
  void GameFinished(std::string_view level, bool completed, float score) override;
  const std::filesystem::path& file() const { return file_; }

 private:
  void Write(nlohmann::json& line);

  std::filesystem::path file_;
  std::ofstream stream_;
  bool failed_ = false;
};

}  // namespace engine
