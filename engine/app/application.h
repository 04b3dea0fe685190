#pragma once
// The program around the World: it owns the World, applies the command-line options, and runs
// the main loop until --frames N frames have run, the platform ends (the window was closed) or
// the game calls Quit, or SIGTERM or SIGINT arrives (see quit_signals.h; the run then ends as a
// normal quit does, with exit code 0).
//
// Frame time: fixed when headless or with --fixed-dt (1/60 s by default headless), so runs
// repeat exactly; else the real time since the last frame. With a platform (a window) frames are
// also paced by real time, at most one per frame period (1/60 s, or the fixed frame time); headless
// runs go as fast as they can. Two frames around a scene switch do not wait for their turn: the one
// that switches (it is not drawn) and the new scene's first, which follows a frame that showed
// nothing new; each is simulated as one frame period, like the run's first frame.
//
// When the loop ends the World hears OnApplicationPause(true), as when a phone app goes away, and
// --timings FILE receives the start-up timings (startup_timings.h).
//
// Save data that cannot be written (Prefs::SaveProblem: a full disk, a read-only folder) ends a
// headless run after the frame that found it, with "slicerun: progress cannot be saved: REASON" on
// standard error and exit code 2 (kUnsavedProgressExitCode): nothing it played from there on would
// be kept, and no one sees a notice. A windowed run shows the notice and plays on.
//
// One frame function (RunFrame) serves both loops: the desktop's own loop calls it until it
// returns false; in a browser (Emscripten) the page calls it once per animation frame and nothing
// ever waits inside a frame (see RunApplication).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/app/app_options.h"
#include "engine/app/startup_timings.h"
#include "engine/core/world.h"

namespace engine {

class QuitSignals;

inline constexpr const char* kUnsavedProgressNotice = "progress cannot be saved: ";
inline constexpr int kUnsavedProgressExitCode = 2;

// What a windowed run adds around each frame (events in, picture out). Headless runs have none.
class AppPlatform {
 public:
  virtual ~AppPlatform() = default;
  // Before every frame: handles the window's events. False ends the run (the window was closed).
  virtual bool BeginFrame() = 0;
  // When the run ends, before the exit code is settled: waits for work the platform left running
  // (pictures still being written); an error it throws fails the run (exit code 1).
  virtual void Finish() {}
  // Before the World ends: releases what must go first (the UI overlay).
  virtual void Shutdown() {}
  // Whether frames wait for their turn in real time (a window shown to a person) or run at once.
  virtual bool paced() const { return true; }
  // Real time the frames spent so far making the GL ready for a scene still to come (start-up
  // timings), in milliseconds.
  virtual double preparationMilliseconds() const { return 0.0; }
};

class Application {
 public:
  // Applies the options that belong to the engine: the data and content folders and the frame
  // time. Call CheckOptions first: the constructor assumes they are usable.
  explicit Application(AppOptions options);

  // Throws UsageError, before anything runs, for options that name something unusable: a
  // --content-dir that is not a folder (or no content folder beside the program when none is
  // given), a --screenshots folder that cannot be made or written into, a --timings file that
  // cannot be written.
  static void CheckOptions(const AppOptions& options);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The running program, for game code that reads the options or ends the run (null in tests
  // that build a World without an Application).
  static Application* Current();

  const AppOptions& options() const { return options_; }
  World& world() { return *world_; }

  // Installs the windowed platform (see window_platform.h); without one the run is headless.
  void SetPlatform(std::unique_ptr<AppPlatform> platform);
  AppPlatform* platform() const { return platform_.get(); }

  // Runs frames; returns the exit code: 0, the code given to Quit, or 1 when an error escaped a
  // frame (its message is printed on standard error, prefixed with "slicerun: ").
  int Run();
  // The run one frame at a time, for a loop that someone else drives: Begin once, then RunFrame
  // until it returns false (the run is over: frames done, window closed, Quit or a signal), then
  // End for the exit code. An error that escapes a frame is printed ("slicerun: " prefix) and
  // ends the run with exit code 1. Run() is these three in the desktop's loop.
  void Begin();
  bool RunFrame();
  int End();
  // Ends the run after the current frame.
  void Quit(int exitCode = 0);
  long long framesRun() const { return framesRun_; }
  // Different for every Application made in this process: lets per-run tallies start afresh.
  std::uint64_t runId() const { return runId_; }
  // The game's own time in the last frame, milliseconds a step: the frame's steps (input,
  // physics, updates, routines, tweens, end of step) divided by their number (the whole when the
  // frame ran none), without the drawing and without pacing waits. A frame at 1/60 s holds one
  // step; a slow browser frame holds several, so per step the desktop's and the browser's
  // figures measure the same work. The clock is the real-time one (in a browser
  // performance.now(), 5 us fine when the page is cross-origin isolated, 100 us otherwise).
  double lastStepMilliseconds() const { return lastStepMilliseconds_; }
  // The same for the last frame's steps after its first (0 when it ran one or none): steps that
  // follow another at once, with the game's data still in the processor's caches, as every step
  // of a headless run does. A frame's first step follows a wait for the display, which leaves
  // the caches to other work: on a loaded machine it takes several times as long.
  double lastLaterStepMilliseconds() const { return lastLaterStepMilliseconds_; }
  // The last frame's drawing (World::Render: draw calls, the UI, screenshots, the buffer swap),
  // milliseconds. Under software WebGL most of a frame's drawing happens in the browser's GPU
  // process after the frame's callback returns: this is the part the game waits for.
  double lastDrawMilliseconds() const { return lastDrawMilliseconds_; }

 private:
  AppOptions options_;
  std::unique_ptr<AppPlatform> platform_;  // declared first: it outlives the World's objects
  std::unique_ptr<World> world_;
  std::optional<int> quitCode_;
  std::unique_ptr<QuitSignals> quitSignals_;  // while Begin..End
  double lastFrameSeconds_ = 0.0;  // monotonic clock at the start of the previous frame
  double nextFrameSeconds_ = 0.0;  // when a paced frame may start
  bool sceneJustSwitched_ = false;  // the last frame switched scenes and drew nothing
  bool failed_ = false;
  std::optional<StartupTimings> timings_;  // with --timings, while Begin..End
  long long framesRun_ = 0;
  double lastStepMilliseconds_ = 0.0;
  double lastLaterStepMilliseconds_ = 0.0;
  double lastDrawMilliseconds_ = 0.0;
  std::uint64_t runId_ = 0;
  Application* previous_ = nullptr;
};

// Runs `application` to its end and returns its exit code, then destroys it and calls `afterEnd`
// (for what must outlive the Application, such as the data folder's lock). On the desktop this
// returns when the run is over. In a browser it hands the frames to the page's animation frames
// and never returns: main's caller is unwound at once, and at the end the program exits with the
// code.
int RunApplication(std::unique_ptr<Application> application, std::function<void()> afterEnd = {});

}  // namespace engine
