#pragma once
// The run report of the roller variant, which has no level end: with --report it writes one JSON
// line when the run stops (--frames reached or the window closed), with the same keys as a level
// line of the runner: `mode` "roller", `cuts`, `frames`, `sim_seconds` and the processor-time
// percentiles of every frame since the scene started; keys the variant does not have are null.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace runner {

class MoveForards;

class RollerReport : public engine::Component {
 public:
  engine::Handle<MoveForards> runner;  // found by type when not set in the scene

  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  // The line as it would be written now.
  std::string Line() const;

 private:
  std::string reportPath_;
  long long frames_ = 0;  // steps of the run
  long long lastSampledFrame_ = -1;  // displayed frame whose processor time was taken last
  double startTime_ = 0.0;
  std::vector<double> frameMilliseconds_;
};

}  // namespace runner
