/*
 * Routes level reports from static calls to whichever sink the process-wide slot holds, filling an
 * empty slot with the file sink on demand. Swapping sinks moves ownership through that slot, which
 * is how a recorder puts itself in and later restores its predecessor. Nothing here locks the
 * slot, so reports and swaps belong on one thread.
 */
#include "engine/services/analytics.h"

#include "engine/core/log.h"
#include "engine/services/json_lines_analytics_sink.h"

namespace engine {
namespace {
std::unique_ptr<AnalyticsSink>& CurrentSink() {
  static std::unique_ptr<AnalyticsSink> sink;
  return sink;
}

// The default sink is made on the first report so that the data directory set by the program's
// options is the one used.
AnalyticsSink* Sink() {
  auto& sink = CurrentSink();
  if (!sink) {
    try {
      // DefaultFile throws when no data directory can be found. The slot then stays null, so the
      // next report tries again.
      sink = std::make_unique<JsonLinesAnalyticsSink>(JsonLinesAnalyticsSink::DefaultFile());
    } catch (const std::exception& error) {
      Log(std::string("Analytics reports are dropped: ") + error.what());
      return nullptr;
    }
  }
  return sink.get();
}

class RecordingSink : public AnalyticsSink {
 public:
  explicit RecordingSink(std::shared_ptr<std::vector<AnalyticsReport>> reports) : reports_(std::move(reports)) {}
  void GameStarted(std::string_view level) override {
    reports_->push_back({AnalyticsReport::Kind::GameStarted, std::string(level), false, 0.0f});
  }
  void GameFinished(std::string_view level, bool completed, float score) override {
    reports_->push_back({AnalyticsReport::Kind::GameFinished, std::string(level), completed, score});
  }

 private:
  // Shared with the RecordingAnalytics that made this sink, so the list stays valid whichever of
  // the two is destroyed first.
  std::shared_ptr<std::vector<AnalyticsReport>> reports_;
};
}  // namespace

void Analytics::GameStarted(std::string_view level) {
  if (AnalyticsSink* sink = Sink()) sink->GameStarted(level);
}

void Analytics::GameFinished(std::string_view level, bool completed, float score) {
  if (AnalyticsSink* sink = Sink()) sink->GameFinished(level, completed, score);
}

std::unique_ptr<AnalyticsSink> Analytics::SetSink(std::unique_ptr<AnalyticsSink> sink) {
  std::unique_ptr<AnalyticsSink> previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

RecordingAnalytics::RecordingAnalytics() : reports_(std::make_shared<std::vector<AnalyticsReport>>()) {
  previous_ = Analytics::SetSink(std::make_unique<RecordingSink>(reports_));
}

// The returned recording sink is destroyed here. Nested recorders must end in reverse order, or an
// older sink is restored too early.
RecordingAnalytics::~RecordingAnalytics() { Analytics::SetSink(std::move(previous_)); }

}  // namespace engine
