#pragma once
// The vibration facility: vibrate the device for a number of milliseconds.
//
// Requests go to one process-wide sink. The default sink does nothing (a desktop has no motor);
// the window layer may install one that drives a haptic device. Tests install a
// RecordingVibration to read the requests back.

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class VibrationSink {
 public:
  virtual ~VibrationSink() = default;
  virtual void Vibrate(std::int64_t milliseconds) = 0;
};

// Static access for game code: `engine::Vibration::Vibrate(15)`.
class Vibration {
 public:
  // A negative duration is refused with a log line naming it; 0 is passed on.
  static void Vibrate(std::int64_t milliseconds);
  // Replaces the sink and returns the previous one; null puts the silent default back.
  static std::unique_ptr<VibrationSink> SetSink(std::unique_ptr<VibrationSink> sink);
};

// Collects every request (in milliseconds) while it lives, then puts the previous sink back.
class RecordingVibration {
 public:
  RecordingVibration();
  ~RecordingVibration();
  RecordingVibration(const RecordingVibration&) = delete;
  RecordingVibration& operator=(const RecordingVibration&) = delete;

  const std::vector<std::int64_t>& requests() const { return *requests_; }
  void Clear() { requests_->clear(); }

 private:
  std::shared_ptr<std::vector<std::int64_t>> requests_;
  std::unique_ptr<VibrationSink> previous_;
};

}  // namespace engine
