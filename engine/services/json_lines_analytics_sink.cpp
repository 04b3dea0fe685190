/*
 * Turns each report into a JSON object and appends it to a file as one line. Both report methods
 * only build their fields; Write opens the file when first needed, adds the time, flushes and asks
 * the browser page to persist the folder. The first failure to open or write sets a flag that
 * silences the sink for the rest of its life.
 */
#include "engine/services/json_lines_analytics_sink.h"

#include <chrono>
#include <ctime>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/services/browser_page.h"
#include "engine/services/data_directory.h"

namespace engine {
namespace {
std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}
}  // namespace

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path JsonLinesAnalyticsSink::DefaultFile() { return DataDirectory() / "analytics.jsonl"; }

void JsonLinesAnalyticsSink::GameStarted(std::string_view level) {
  nlohmann::json line = {{"event", "game_started"}, {"level", level}};
  Write(line);
}

void JsonLinesAnalyticsSink::GameFinished(std::string_view level, bool completed, float score) {
  // JSON has no NaN or infinity, so such a score is written as null.
  nlohmann::json line = {{"event", "game_finished"}, {"level", level}, {"completed", completed}, {"score", score}};
  Write(line);
}

void JsonLinesAnalyticsSink::Write(nlohmann::json& line) {
  if (failed_) return;
  if (!stream_.is_open()) {
    std::error_code error;
    // An error here is not final: the open below decides, and the error text only explains its
    // failure in the log.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
    stream_.open(file_, std::ios::app);
    if (!stream_) {
      failed_ = true;
      Log("Analytics reports are dropped: cannot open " + file_.string() +
          (error ? " (" + error.message() + ")" : std::string()));
      return;
    }
  }
  line["time"] = UtcNow();
  // Invalid UTF-8 in a level text is replaced rather than thrown: a report must not stop the game.
  stream_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  // Buffered output may fail only when flushed, so the stream is checked after this.
  stream_.flush();
  if (!stream_) {
    failed_ = true;
    Log("Analytics reports are dropped: cannot write " + file_.string());
    return;
  }
  PersistDataFolder();
}

}  // namespace engine
