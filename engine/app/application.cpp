#include "engine/app/application.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "engine/app/quit_signals.h"
#include "engine/app/startup_timings.h"
#include "engine/core/asset_ref.h"
#include "engine/core/atomic_file.h"
#include "engine/core/background_file_writer.h"
#include "engine/core/content_location.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_recording.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/data_directory.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {
constexpr double kWindowedFramePeriod = 1.0 / 60.0;
// Game time advances in steps of this length whatever the frame rate (see World::Frame).
constexpr float kSimulationStep = 1.0f / 60.0f;
Application*& CurrentApplication() {
  static Application* current = nullptr;
  return current;
}
}  // namespace

Application* Application::Current() { return CurrentApplication(); }

Application::Application(AppOptions options)
    : options_(std::move(options)), world_(std::make_unique<World>()), previous_(CurrentApplication()) {
  CurrentApplication() = this;
  static std::uint64_t lastRunId = 0;
  runId_ = ++lastRunId;
  if (!options_.dataDirectory.empty()) SetDataDirectory(options_.dataDirectory);
  if (!options_.contentDirectory.empty()) Assets::SetContentDirectory(options_.contentDirectory);
  world_->SetFixedFrameTime(options_.FixedFrameTime());
  world_->SetSimulationStep(kSimulationStep);
}

Application::~Application() {
  // The World's objects may still hold window resources (GL buffers): free them before the window.
  if (platform_) platform_->Shutdown();
  world_.reset();
  platform_.reset();
  if (CurrentApplication() == this) CurrentApplication() = previous_;
}

void Application::CheckOptions(const AppOptions& options) {
  std::error_code error;
  if (!options.contentDirectory.empty()) {
    if (!std::filesystem::is_directory(options.contentDirectory, error))
      throw UsageError("--content-dir: '" + options.contentDirectory + "' is not a folder");
  } else if (FindContentDirectory().empty()) {
    std::string looked;
    for (const std::string& candidate : ContentDirectoryCandidates()) looked += (looked.empty() ? "" : ", ") + candidate;
    throw UsageError("no content folder beside the program (looked in " + (looked.empty() ? std::string("no place") : looked) +
                     "): give one with --content-dir DIR");
  }
  if (!options.timingsPath.empty()) {
    try {
      CheckFileWritable(options.timingsPath);
    } catch (const FileWriteError& failure) {
      throw UsageError(std::string("--timings: ") + failure.what());
    }
  }
  if (!options.screenshotDirectory.empty()) {
    try {
      CheckFolderWritable(options.screenshotDirectory);
    } catch (const FileWriteError& failure) {
      throw UsageError(std::string("--screenshots: ") + failure.what());
    }
  }
}

void Application::SetPlatform(std::unique_ptr<AppPlatform> platform) { platform_ = std::move(platform); }

void Application::Quit(int exitCode) { quitCode_ = exitCode; }

namespace {
double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Shortest frame time handed to the World: a clock that has not moved (a browser's virtual clock,
// two frames in one timer tick) must not give a zero frame time, which the UI cannot take.
constexpr float kShortestFrameTime = 1e-4f;
}  // namespace

void Application::Begin() {
  quitSignals_ = std::make_unique<QuitSignals>();
  lastFrameSeconds_ = MonotonicSeconds();
  nextFrameSeconds_ = lastFrameSeconds_;
  failed_ = false;
  if (!options_.timingsPath.empty()) timings_.emplace();
}

bool Application::RunFrame() {
  if (failed_ || quitCode_ || QuitSignals::Received() || (options_.frames && framesRun_ >= *options_.frames)) return false;
  try {
    if (platform_ && !platform_->BeginFrame()) return false;
    // The frame that switches scenes is not drawn (see below), and the new scene's first frame
    // follows a frame that showed nothing new: neither waits for its turn, and each counts as one
    // frame period, as the run's first frame does (a step must run in both).
    bool outOfTurn = false;
#ifndef __EMSCRIPTEN__
    if (platform_ && platform_->paced()) {
      const SceneManager* scenes = world_->FindSystem<SceneManager>();
      outOfTurn = sceneJustSwitched_ || (scenes && scenes->switchPending());
      // Pacing: wait for the frame's turn; a late frame starts the schedule again from now. The
      // browser paces its animation frames itself.
      const double framePeriod = options_.fixedDeltaTime ? *options_.fixedDeltaTime : kWindowedFramePeriod;
      if (outOfTurn) {
        nextFrameSeconds_ = MonotonicSeconds() + framePeriod;
      } else {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.0, nextFrameSeconds_ - MonotonicSeconds())));
        nextFrameSeconds_ = std::max(nextFrameSeconds_ + framePeriod, MonotonicSeconds());
      }
    }
#endif
    const int shownScene = world_->activeScene();  // a switch at the end of this frame shows next frame
    const auto started = std::chrono::steady_clock::now();
    const double now = MonotonicSeconds();
    const float realDelta = std::max(static_cast<float>(now - lastFrameSeconds_), kShortestFrameTime);
    lastFrameSeconds_ = now;
    world_->Simulate(framesRun_ == 0 || outOfTurn ? static_cast<float>(kWindowedFramePeriod) : realDelta);
    const auto simulated = std::chrono::steady_clock::now();
    // A frame whose steps switched scenes is not drawn: the new scene's objects start (and the
    // play scene places its first level) in the next frame's first step, so the screen keeps the
    // old scene's last picture for one frame rather than show the new one unstarted.
    sceneJustSwitched_ = world_->activeScene() != shownScene;
    if (!sceneJustSwitched_) world_->Render();
    const auto frameEnd = std::chrono::steady_clock::now();
    lastStepMilliseconds_ = std::chrono::duration<double, std::milli>(simulated - started).count() /
                            std::max(1, world_->stepsInLastFrame());
    lastDrawMilliseconds_ = std::chrono::duration<double, std::milli>(frameEnd - simulated).count();
    const int steps = world_->stepsInLastFrame();
    const auto firstStepEnded = world_->firstStepEnded();
    lastLaterStepMilliseconds_ =
        steps > 1 && firstStepEnded
            ? std::chrono::duration<double, std::milli>(simulated - *firstStepEnded).count() / (steps - 1)
            : 0.0;
#ifdef __EMSCRIPTEN__
    // For a page that watches the frames (the browser test): the game's time a step, the drawing's
    // time, the steps of this frame and the time a step after its first, handed to
    // globalThis.slicerunFrameTimes when it is set.
    EM_ASM({ if (globalThis.slicerunFrameTimes) globalThis.slicerunFrameTimes($0, $1, $2, $3); }, lastStepMilliseconds_,
           lastDrawMilliseconds_, steps, lastLaterStepMilliseconds_);
#endif
    ++framesRun_;
    if (timings_) timings_->FrameEnded(shownScene, world_->GetSystem<SceneManager>().lastRequestTime(), frameEnd);
    if (options_.headless && !Prefs::SaveProblem().empty()) {
      std::cerr << "slicerun: " << kUnsavedProgressNotice << Prefs::SaveProblem() << std::endl;
      quitCode_ = kUnsavedProgressExitCode;
      return false;
    }
  } catch (const std::exception& error) {
    std::cerr << "slicerun: " << error.what() << std::endl;
    failed_ = true;
    return false;
  }
  return true;
}

int Application::End() {
  if (!failed_) {
    try {
      if (const int signal = QuitSignals::Received())
        Log(std::string(signal == SIGTERM ? "SIGTERM" : "SIGINT") + " received: quitting after frame " + std::to_string(framesRun_));
      world_->NotifyPause(true);
      if (platform_) platform_->Finish();
      if (const InputSystem* input = world_->FindSystem<InputSystem>(); input && input->recorder()) input->recorder()->Save();
      if (timings_) {
        timings_->SetPreparations(world_->GetSystem<SceneManager>().lastPreparationMilliseconds(),
                                  platform_ ? platform_->preparationMilliseconds() : 0.0);
        WriteFileAtomically(options_.timingsPath, timings_->ToJson());
      }
      // Files the game left to the background writer (the run report) are on disk before the end.
      for (const std::string& failure : BackgroundFileWriter::Shared().Finish()) {
        std::cerr << "slicerun: " << failure << std::endl;
        failed_ = true;
      }
    } catch (const std::exception& error) {
      std::cerr << "slicerun: " << error.what() << std::endl;
      failed_ = true;
    }
  }
  quitSignals_.reset();
  return failed_ ? 1 : quitCode_.value_or(0);
}

int Application::Run() {
  Begin();
  while (RunFrame()) {
  }
  return End();
}

#ifdef __EMSCRIPTEN__
namespace {
struct BrowserRun {
  std::unique_ptr<Application> application;
  std::function<void()> afterEnd;
};
BrowserRun* browserRun = nullptr;

void BrowserFrame() {
  if (browserRun->application->RunFrame()) return;
  emscripten_cancel_main_loop();
  const int code = browserRun->application->End();
  browserRun->application.reset();
  if (browserRun->afterEnd) browserRun->afterEnd();
  delete browserRun;
  browserRun = nullptr;
  emscripten_force_exit(code);
}
}  // namespace
#endif

int RunApplication(std::unique_ptr<Application> application, std::function<void()> afterEnd) {
#ifdef __EMSCRIPTEN__
  browserRun = new BrowserRun{std::move(application), std::move(afterEnd)};
  browserRun->application->Begin();
  // 0 frames a second: one frame per animation frame; true: main does not go on past here.
  emscripten_set_main_loop(BrowserFrame, 0, true);
  return 0;  // not reached
#else
  const int code = application->Run();
  application.reset();
  if (afterEnd) afterEnd();
  return code;
#endif
}

}  // namespace engine
