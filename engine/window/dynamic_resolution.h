#pragma once
// How finely the browser build draws: the drawing buffer's pixels per CSS pixel of the canvas
// (the "ratio"), chosen from how long frames take. Pure arithmetic, no clock of its own: the
// Window (window.h) feeds it the time between frames and sizes the canvas from ratio().
//
// Frames are measured in windows (at least `windowFrames` frames and `windowSeconds` seconds, so
// a window is about half a second at any frame rate); the median frame of a window decides, so a
// single stall (a scene load, a garbage collection) changes nothing. A window whose median is
// slower than the budget times `slowFactor` lowers the ratio at once; `raiseAfterWindows` windows
// in a row faster than the budget times `fastFactor` raise it one step. Between the two factors
// nothing changes (hysteresis). A raise undone within `recentWindows` windows marks its ratio as
// failed: raising to it (or above) again waits twice as long as the last time (up to
// `longestRaiseWait` windows), so a ratio the machine cannot keep is not retried every two
// seconds; raises below it wait the usual time, and once a raise to it holds, the mark goes.
//
// A lowering that buys next to nothing (`undoAfterWindows` slow windows in a row each save less than
// `smallestUsefulSaving` of what a frame whose cost is all pixels would have saved: the time goes
// elsewhere, as in software WebGL's fixed costs) is undone, and the ratio goes no lower until a fast window shows that things have changed: a
// blurred picture that is no faster helps no one. The undo is checked once: when the next slow
// window, back at the finer ratio, is slower than the coarser one by such a share after all (the
// frames had grown slower for another reason, a heavier scene, while the lowering was judged),
// the coarser ratio comes back and lowering goes on as before.
//
// The ratio stays within the limits given with SetLimits and starts at the ratio given there (the
// highest when none is): starting lower, it earns the rest through the usual raises, so a machine
// whose frames are slow from the first never draws more than the start's pixels.

#include <vector>

namespace engine {

class DynamicResolution {
 public:
  struct Settings {
    double budgetSeconds = 1.0 / 60.0;  // the frame time aimed at
    int windowFrames = 20;
    double windowSeconds = 0.5;
    double slowFactor = 1.2;    // lower when the median frame exceeds budget x this (20 ms)
    double fastFactor = 1.08;   // raise when it stays below budget x this (18 ms)
    int raiseAfterWindows = 4;  // fast windows in a row before a raise
    int recentWindows = 4;      // a lowering this soon after a raise doubles the wait
    int longestRaiseWait = 32;  // windows
    double raiseFactor = 1.1;   // a raise multiplies the ratio by this
    // A lowering multiplies the ratio by the square root of budget / median (pixels cost about
    // in proportion to the ratio squared), kept within these two factors.
    double smallestLowerFactor = 0.7;
    double largestLowerFactor = 0.9;
    // A lowering whose next slow window saves less than this share of the time a frame that costs
    // only pixels would save bought nothing, and is undone.
    double smallestUsefulSaving = 0.35;
    // Slow windows in a row that must each find the saving too small before a lowering is undone
    // (one window's median moves with the machine's other work).
    int undoAfterWindows = 2;
    // Longer gaps between frames (a hidden tab, a blocking load) say nothing about drawing: not
    // measured.
    double longestFrameSeconds = 1.0;
  };

  // Throws std::invalid_argument naming the first setting that cannot work.
  explicit DynamicResolution(Settings settings);
  DynamicResolution() : DynamicResolution(Settings{}) {}

  // Bounds of the ratio, pixels per CSS pixel, and the ratio to start at (kept within them):
  // 0 < lowest <= highest and a finite start, else std::invalid_argument. Different limits than
  // before start afresh (the pixel cost has changed: another screen, a zoom); the same limits
  // again change nothing.
  void SetLimits(double lowest, double highest, double start);
  void SetLimits(double lowest, double highest) { SetLimits(lowest, highest, highest); }

  // One frame's duration: the real time since the previous frame began, in seconds. Times that
  // are not positive and finite, or longer than longestFrameSeconds, are not measured. Returns
  // true when ratio() changed.
  bool FrameEnded(double seconds);

  double ratio() const { return ratio_; }
  double lowest() const { return lowest_; }
  double highest() const { return highest_; }
  // The median frame of the window that last changed the ratio, seconds (0 before any change).
  double decidingMedianSeconds() const { return decidingMedian_; }

 private:
  void StartWindow();
  bool CloseWindow();

  Settings settings_;
  double lowest_ = 1.0;
  double highest_ = 1.0;
  double start_ = 1.0;
  double ratio_ = 1.0;
  std::vector<double> frames_;  // the current window's frame times
  double windowTotal_ = 0.0;
  int fastWindows_ = 0;          // fast windows in a row
  double failedRatio_ = 0.0;     // the lowest ratio undone right after a raise (infinity: none)
  int retryWait_ = 0;            // fast windows needed to raise to failedRatio_ or above
  int windowsSinceRaise_ = -1;   // windows since the last raise; -1: none recent
  double decidingMedian_ = 0.0;
  double lastLowerFrom_ = 0.0;    // the ratio before the last lowering (0: none to judge)
  double lastLowerTo_ = 0.0;      // and after it
  double lastLowerMedian_ = 0.0;  // the median that asked for it
  double floor_ = 1.0;            // lowest ratio worth drawing at, as far as is known
  double undoneTo_ = 0.0;         // the ratio of a lowering just undone (0: none), to re-check once
  double undoneMedian_ = 0.0;     // and the median seen at it
  int uselessWindows_ = 0;        // slow windows in a row that found the last lowering useless
};

}  // namespace engine
