#pragma once
// The analytics client: the game reports the start and the end of every level.
//
// Reports go to one process-wide sink. The default sink appends JSON lines to analytics.jsonl in
// the data directory (see JsonLinesAnalyticsSink); tests install a RecordingAnalytics to read the
// reports back. Reports never fail the game: a sink that cannot write says so in the log.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  // `level` is the level number as decimal text, as the game sends it.
  virtual void GameStarted(std::string_view level) = 0;
  virtual void GameFinished(std::string_view level, bool completed, float score) = 0;
};

// Static access for game code: `engine::Analytics::GameStarted(std::to_string(currentLevel))`.
class Analytics {
 public:
  static void GameStarted(std::string_view level);
  static void GameFinished(std::string_view level, bool completed, float score);

  // Replaces the sink and returns the previous one; null puts the default sink back (created on
  // the next report, in the data directory of that moment).
  static std::unique_ptr<AnalyticsSink> SetSink(std::unique_ptr<AnalyticsSink> sink);
};

// One report as a recording sink keeps it.
struct AnalyticsReport {
  enum class Kind { GameStarted, GameFinished };
  Kind kind = Kind::GameStarted;
  std::string level;
  bool completed = false;  // GameFinished only
  float score = 0.0f;      // GameFinished only
  bool operator==(const AnalyticsReport&) const = default;
};

// Collects every report while it lives, then puts the previous sink back.
class RecordingAnalytics {
 public:
  RecordingAnalytics();
  ~RecordingAnalytics();
  RecordingAnalytics(const RecordingAnalytics&) = delete;
  RecordingAnalytics& operator=(const RecordingAnalytics&) = delete;

  const std::vector<AnalyticsReport>& reports() const { return *reports_; }
  void Clear() { reports_->clear(); }

 private:
  std::shared_ptr<std::vector<AnalyticsReport>> reports_;
  std::unique_ptr<AnalyticsSink> previous_;
};

}  // namespace engine
