#include "engine/window/dynamic_resolution.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace engine {
namespace {
constexpr double kNoFailure = std::numeric_limits<double>::infinity();

void Require(bool condition, const char* what) {
  if (!condition) throw std::invalid_argument(std::string("DynamicResolution: ") + what);
}
}  // namespace

DynamicResolution::DynamicResolution(Settings settings) : settings_(settings) {
  const Settings& s = settings_;
  Require(s.budgetSeconds > 0.0, "budgetSeconds must be positive");
  Require(s.windowFrames >= 1, "windowFrames must be at least 1");
  Require(s.windowSeconds >= 0.0, "windowSeconds must not be negative");
  Require(s.fastFactor > 0.0 && s.fastFactor < s.slowFactor, "fastFactor must be positive and below slowFactor");
  Require(s.raiseAfterWindows >= 1, "raiseAfterWindows must be at least 1");
  Require(s.recentWindows >= 0, "recentWindows must not be negative");
  Require(s.longestRaiseWait >= s.raiseAfterWindows, "longestRaiseWait must be at least raiseAfterWindows");
  Require(s.raiseFactor > 1.0, "raiseFactor must be above 1");
  Require(s.smallestLowerFactor > 0.0 && s.smallestLowerFactor <= s.largestLowerFactor && s.largestLowerFactor < 1.0,
          "the lower factors must satisfy 0 < smallestLowerFactor <= largestLowerFactor < 1");
  Require(s.longestFrameSeconds > 0.0, "longestFrameSeconds must be positive");
  Require(s.smallestUsefulSaving > 0.0 && s.smallestUsefulSaving < 1.0, "smallestUsefulSaving must lie between 0 and 1");
  Require(s.undoAfterWindows >= 1, "undoAfterWindows must be at least 1");
  failedRatio_ = kNoFailure;
  retryWait_ = s.raiseAfterWindows;
}

void DynamicResolution::SetLimits(double lowest, double highest, double start) {
  if (!(lowest > 0.0) || !std::isfinite(highest) || lowest > highest)
    throw std::invalid_argument("DynamicResolution::SetLimits: need 0 < lowest <= highest (given " + std::to_string(lowest) +
                                " and " + std::to_string(highest) + ")");
  if (!std::isfinite(start))
    throw std::invalid_argument("DynamicResolution::SetLimits: the start ratio must be a finite number (given " +
                                std::to_string(start) + ")");
  start = std::clamp(start, lowest, highest);
  if (lowest == lowest_ && highest == highest_ && start == start_) return;
  lowest_ = lowest;
  highest_ = highest;
  start_ = start;
  ratio_ = start;
  fastWindows_ = 0;
  failedRatio_ = kNoFailure;
  retryWait_ = settings_.raiseAfterWindows;
  windowsSinceRaise_ = -1;
  lastLowerFrom_ = lastLowerMedian_ = 0.0;
  undoneTo_ = undoneMedian_ = 0.0;
  uselessWindows_ = 0;
  floor_ = lowest;
  StartWindow();
}

void DynamicResolution::StartWindow() {
  frames_.clear();
  windowTotal_ = 0.0;
}

bool DynamicResolution::FrameEnded(double seconds) {
  if (!(seconds > 0.0) || !std::isfinite(seconds) || seconds > settings_.longestFrameSeconds) return false;
  frames_.push_back(seconds);
  windowTotal_ += seconds;
  if (static_cast<int>(frames_.size()) < settings_.windowFrames || windowTotal_ < settings_.windowSeconds) return false;
  return CloseWindow();
}

bool DynamicResolution::CloseWindow() {
  const auto middle = frames_.begin() + static_cast<std::ptrdiff_t>(frames_.size() / 2);
  std::nth_element(frames_.begin(), middle, frames_.end());
  const double median = *middle;
  StartWindow();
  if (windowsSinceRaise_ >= 0 && ++windowsSinceRaise_ > settings_.recentWindows) {
    windowsSinceRaise_ = -1;
    if (ratio_ >= failedRatio_) {
      // A ratio that once failed holds now: retries wait the usual time again.
      failedRatio_ = kNoFailure;
      retryWait_ = settings_.raiseAfterWindows;
    }
  }

  const double before = ratio_;
  if (median > settings_.budgetSeconds * settings_.slowFactor) {
    fastWindows_ = 0;
    const bool judged = lastLowerMedian_ > 0.0 && ratio_ == lastLowerTo_;
    const double shrink = judged ? lastLowerTo_ / lastLowerFrom_ : 1.0;
    if (undoneTo_ > 0.0 && ratio_ == floor_) {
      // The first slow window after an undo: when the finer picture costs a useful share more
      // than the coarser one just did, the frames had grown slower for another reason (a heavier
      // scene) while the lowering was judged, and the pixels did cost: lower again, freely.
      const double undoneShrink = undoneTo_ / ratio_;
      const bool pixelsCost =
          1.0 - undoneMedian_ / median >= settings_.smallestUsefulSaving * (1.0 - undoneShrink * undoneShrink);
      const double to = undoneTo_;
      undoneTo_ = undoneMedian_ = 0.0;
      if (pixelsCost) {
        ratio_ = to;
        floor_ = lowest_;
        lastLowerFrom_ = lastLowerMedian_ = 0.0;
        decidingMedian_ = median;
        return ratio_ != before;
      }
    }
    const bool useless = judged && 1.0 - median / lastLowerMedian_ < settings_.smallestUsefulSaving * (1.0 - shrink * shrink);
    uselessWindows_ = useless ? uselessWindows_ + 1 : 0;
    if (useless && uselessWindows_ < settings_.undoAfterWindows) return false;  // wait for the next window's word
    if (useless) {
      // The last lowering made frames no faster: draw finely again, and no coarser from now on
      // (unless the next window shows the finer picture costs more after all, above).
      undoneTo_ = lastLowerTo_;
      undoneMedian_ = median;
      ratio_ = floor_ = lastLowerFrom_;
      lastLowerFrom_ = lastLowerMedian_ = 0.0;
      windowsSinceRaise_ = -1;
      decidingMedian_ = median;
      return ratio_ != before;
    }
    const double factor = std::clamp(std::sqrt(settings_.budgetSeconds / median), settings_.smallestLowerFactor,
                                     settings_.largestLowerFactor);
    ratio_ = std::max(floor_, ratio_ * factor);
    if (ratio_ != before) {
      uselessWindows_ = 0;
      lastLowerFrom_ = before;
      lastLowerTo_ = ratio_;
      lastLowerMedian_ = median;
    }
    if (ratio_ != before && windowsSinceRaise_ >= 0) {
      // The raise was too much for this machine: that ratio is tried again only after a longer wait.
      failedRatio_ = std::min(failedRatio_, before);
      retryWait_ = std::min(retryWait_ * 2, settings_.longestRaiseWait);
      windowsSinceRaise_ = -1;
    }
  } else if (median < settings_.budgetSeconds * settings_.fastFactor) {
    uselessWindows_ = 0;
    // Fast again: whatever made frames slow has changed, so lowering may help another time.
    floor_ = lowest_;
    lastLowerFrom_ = lastLowerMedian_ = 0.0;
    undoneTo_ = undoneMedian_ = 0.0;
    const double raised = std::min(highest_, ratio_ * settings_.raiseFactor);
    // Within a step of a failed ratio counts as a retry of it (ratios rarely repeat exactly).
    const bool retry = raised * settings_.raiseFactor > failedRatio_;
    const int wait = retry ? retryWait_ : settings_.raiseAfterWindows;
    if (++fastWindows_ >= wait && ratio_ < highest_) {
      fastWindows_ = 0;
      ratio_ = raised;
      windowsSinceRaise_ = 0;
    }
  } else {
    fastWindows_ = 0;
    uselessWindows_ = 0;
    lastLowerFrom_ = lastLowerMedian_ = 0.0;  // within the budget's band: the lowering did its part
  }
  if (ratio_ == before) return false;
  decidingMedian_ = median;
  return true;
}

}  // namespace engine
