#include "engine/app/application.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "engine/app/quit_signals.h"
#include "engine/app/startup_timings.h"
#include "engine/core/asset_ref.h"
#include "engine/core/atomic_file.h"
#include "engine/core/content_location.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/data_directory.h"

namespace engine {
namespace {
constexpr double kWindowedFramePeriod = 1.0 / 60.0;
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

int Application::Run() {
  using Clock = std::chrono::steady_clock;
  const double framePeriod = options_.fixedDeltaTime ? *options_.fixedDeltaTime : kWindowedFramePeriod;
  auto lastFrame = Clock::now();
  auto nextFrame = lastFrame;
  const QuitSignals quitSignals;
  std::optional<StartupTimings> timings;
  if (!options_.timingsPath.empty()) timings.emplace();
  try {
    while (!quitCode_ && !QuitSignals::Received() && (!options_.frames || framesRun_ < *options_.frames)) {
      if (platform_) {
        if (!platform_->BeginFrame()) break;
      }
      if (platform_ && platform_->paced()) {
        // Pacing: wait for the frame's turn; a late frame starts the schedule again from now.
        std::this_thread::sleep_until(nextFrame);
        const auto now = Clock::now();
        nextFrame = std::max(nextFrame + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(framePeriod)), now);
      }
      const int shownScene = world_->activeScene();  // a switch at the end of this frame shows next frame
      const auto now = Clock::now();
      const float realDelta = std::chrono::duration<float>(now - lastFrame).count();
      lastFrame = now;
      world_->Frame(framesRun_ == 0 ? static_cast<float>(kWindowedFramePeriod) : realDelta);
      const auto frameEnd = Clock::now();
      lastFrameMilliseconds_ = std::chrono::duration<double, std::milli>(frameEnd - now).count();
      ++framesRun_;
      if (timings) timings->FrameEnded(shownScene, world_->GetSystem<SceneManager>().lastRequestTime(), frameEnd);
    }
    if (const int signal = QuitSignals::Received())
      Log(std::string(signal == SIGTERM ? "SIGTERM" : "SIGINT") + " received: quitting after frame " + std::to_string(framesRun_));
    world_->NotifyPause(true);
    if (timings) WriteFileAtomically(options_.timingsPath, timings->ToJson());
  } catch (const std::exception& error) {
    std::cerr << "slicerun: " << error.what() << std::endl;
    return 1;
  }
  return quitCode_.value_or(0);
}

}  // namespace engine
