#pragma once
// --record and --replay for the game program: what a replay brings to the command line (its seed
// and mode), and what it sets up once the Application exists (the recorder, or the replayed input
// with the saved settings the recording began with).

#include <optional>

#include "engine/app/application.h"
#include "engine/input/input_recording.h"
#include "options/game_options.h"

namespace slicerun {

// With --replay: reads the file and takes its seed and mode into `options`. With --record and no
// --seed: picks a seed, so that the recording can be played again. Throws engine::ReplayError
// (a replay that cannot be used) and engine::UsageError (a --record file that cannot be written).
std::optional<engine::Replay> PrepareRecordingOrReplay(options::ProgramOptions& options);

// Call once the platform is set and before the first scene loads. A replay plays instead of the
// device or a bot, from its saved settings, kept in memory (the real save data is not touched),
// and ends the run after its last step.
void StartRecordingOrReplay(engine::Application& application, const options::GameOptions& options,
                            std::optional<engine::Replay> replay);

}  // namespace slicerun
