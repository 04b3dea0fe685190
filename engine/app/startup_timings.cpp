/*
 * Collects when the run's first frame and the first frame after each scene change ended, then
 * writes them as one line of JSON. FrameEnded runs after every frame and appends to scenes_ only
 * when the active scene differs from the last entry; ToJson reads what has gathered and changes
 * nothing.
 */
#include "engine/app/startup_timings.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

long long Nanoseconds(StartupTimings::Clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

}  // namespace

void StartupTimings::FrameEnded(int activeScene, std::optional<Clock::time_point> lastRequest, Clock::time_point end) {
  if (!firstFrameEnd_) firstFrameEnd_ = end;
  // Only the last entry is compared, so frames showing scenes 1, 1, 2, 1 leave three entries: a
  // return is recorded again.
  if (!scenes_.empty() && scenes_.back().index == activeScene) return;
  scenes_.push_back({activeScene, lastRequest, end});
}

std::string StartupTimings::ToJson() const {
  nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
  for (const Scene& scene : scenes_) {
    scenes.push_back({{"index", scene.index},
                      {"requested_ns", scene.requested ? nlohmann::ordered_json(Nanoseconds(*scene.requested)) : nullptr},
                      {"first_frame_end_ns", Nanoseconds(scene.firstFrameEnd)}});
  }
  const nlohmann::ordered_json document = {
      {"first_frame_end_ns", firstFrameEnd_ ? nlohmann::ordered_json(Nanoseconds(*firstFrameEnd_)) : nullptr},
      {"scenes", scenes},
      {"scene_preparation_ms",
       scenePreparationMilliseconds_ ? nlohmann::ordered_json(*scenePreparationMilliseconds_) : nlohmann::ordered_json(nullptr)},
      {"shader_preparation_ms", shaderPreparationMilliseconds_}};
  return document.dump() + "\n";
}

}  // namespace engine
