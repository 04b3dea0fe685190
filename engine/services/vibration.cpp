/*
 * Passes vibration requests from static calls to one process-wide sink, after refusing negative
 * durations. An empty slot is a normal state and drops the request. A recorder takes over the slot
 * for its lifetime and shares its list with the sink it installs.
 */
#include "engine/services/vibration.h"

#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {
std::unique_ptr<VibrationSink>& CurrentSink() {
  static std::unique_ptr<VibrationSink> sink;
  return sink;
}

class RecordingSink : public VibrationSink {
 public:
  explicit RecordingSink(std::shared_ptr<std::vector<std::int64_t>> requests) : requests_(std::move(requests)) {}
  void Vibrate(std::int64_t milliseconds) override { requests_->push_back(milliseconds); }

 private:
  std::shared_ptr<std::vector<std::int64_t>> requests_;
};
}  // namespace

void Vibration::Vibrate(std::int64_t milliseconds) {
  if (milliseconds < 0) {
    Log("Vibrate(" + std::to_string(milliseconds) + " ms) ignored: the duration must not be negative");
    return;
  }
  // No sink means the silent desktop default.
  if (auto& sink = CurrentSink()) sink->Vibrate(milliseconds);
}

std::unique_ptr<VibrationSink> Vibration::SetSink(std::unique_ptr<VibrationSink> sink) {
  // Moving out leaves the slot null, and the caller now owns the old sink.
  std::unique_ptr<VibrationSink> previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

RecordingVibration::RecordingVibration() : requests_(std::make_shared<std::vector<std::int64_t>>()) {
  previous_ = Vibration::SetSink(std::make_unique<RecordingSink>(requests_));
}

// Recorders that overlap must be destroyed newest first, so that each puts back the sink it
// replaced.
RecordingVibration::~RecordingVibration() { Vibration::SetSink(std::move(previous_)); }

}  // namespace engine
