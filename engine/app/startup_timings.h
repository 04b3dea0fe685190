#pragma once
// What --timings FILE records for start-up benchmarks: when the run's first frame ended, and for
// every scene the run switched to, when it was asked for and when its first frame ended.
//
// Times are nanoseconds of the system's monotonic clock (std::chrono::steady_clock, which is
// CLOCK_MONOTONIC on Linux): every process reads the same clock, so the program that started
// this one can set them against the moment it did. The file holds one JSON object:
//   {"first_frame_end_ns": N, "scenes": [{"index": 1, "requested_ns": N, "first_frame_end_ns": N}, ...],
//    "scene_preparation_ms": M, "shader_preparation_ms": M}
// with the scene that the first frame showed first ("requested_ns" null for a scene switched to
// without a request the scene manager saw). The two preparations are work done ahead for a scene
// to come: reading its files and decoding its meshes on threads of their own (from its start to
// its end, null when none ended), and making the GL ready for its shaders in earlier frames.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class StartupTimings {
 public:
  using Clock = std::chrono::steady_clock;

  // After every frame: `activeScene` is the scene the frame showed (the one active when it
  // began: a switch at the end of a frame shows in the next), `lastRequest` the latest
  // scene load request so far. Records only the first frame of each scene switched to; no
  // allocation after the first few scenes.
  void FrameEnded(int activeScene, std::optional<Clock::time_point> lastRequest, Clock::time_point end);
  void SetPreparations(std::optional<double> sceneMilliseconds, double shaderMilliseconds) {
    scenePreparationMilliseconds_ = sceneMilliseconds;
    shaderPreparationMilliseconds_ = shaderMilliseconds;
  }
  std::string ToJson() const;

 private:
  struct Scene {
    int index = -1;
    std::optional<Clock::time_point> requested;
    Clock::time_point firstFrameEnd;
  };
  std::optional<Clock::time_point> firstFrameEnd_;
  std::vector<Scene> scenes_;
  std::optional<double> scenePreparationMilliseconds_;
  double shaderPreparationMilliseconds_ = 0.0;
};

}  // namespace engine
