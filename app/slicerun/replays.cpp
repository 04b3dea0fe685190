/*
 * Carries recording and replaying through two stages of start-up. The first runs on the parsed
 * options and settles seed, mode and skill in them before the Application is built from them; the
 * second attaches a recorder or a replaying input provider to the running engine. The replay read
 * in the first stage is handed to the second by the caller.
 */
#include "app/slicerun/replays.h"

#include <random>
#include <string>

#include "engine/core/atomic_file.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render.h"

namespace slicerun {

std::optional<engine::Replay> PrepareRecordingOrReplay(options::ProgramOptions& options) {
  options::GameOptions& game = options.game;
  if (!game.recordPath.empty()) {
    try {
      engine::CheckFileWritable(game.recordPath);
    } catch (const engine::FileWriteError& error) {
      throw engine::UsageError(std::string("--record: ") + error.what());
    }
    // Chosen now because the recorder later copies the seed from the application's options.
    if (!options.engine.seed) options.engine.seed = std::random_device{}();
  }
  if (game.replayPath.empty()) return std::nullopt;
  engine::Replay replay = engine::Replay::Read(game.replayPath);
  if (!options::GameModeNamed(replay.start.mode, game.mode))
    throw engine::ReplayError("replay '" + game.replayPath + "': no mode named \"" + replay.start.mode + "\"");
  // Replaces any seed already set, including one just picked for a recording.
  options.engine.seed = replay.start.seed;
  game.replayedSkill = replay.start.player;
  return replay;
}

void StartRecordingOrReplay(engine::Application& application, const options::GameOptions& options,
                            std::optional<engine::Replay> replay) {
  engine::World& world = application.world();
  engine::InputSystem& input = world.GetSystem<engine::InputSystem>();
  engine::RenderSystem& render = world.GetSystem<engine::RenderSystem>();
  if (!options.recordPath.empty()) {
    engine::ReplayStart start;
    start.seed = application.options().seed.value_or(0);
    start.mode = options::GameModeName(options.mode);
    if (options.autoplay) start.player = options::AutoplaySkillName(options.autoplaySkill);
    start.screen = render.screenSize();
    start.settings = engine::Prefs::Store().Entries();
    // With a saved CurrentLevel of 4 the recording starts at level 5; without that entry it stays
    // 1.
    start.level = 1;  // the runner's counter holds the last level won
    for (const auto& [key, value] : start.settings)
      if (key == "CurrentLevel") start.level = value + 1;
    input.SetRecorder(std::make_unique<engine::InputRecorder>(options.recordPath, std::move(start)));
  }
  if (!replay) return;
  // Must precede the SetInt calls, which would otherwise change the real save data.
  engine::Prefs::OpenInMemory();
  for (const auto& [key, value] : replay->start.settings) engine::Prefs::SetInt(key, value);
  if (!application.platform()) render.SetHeadlessScreenSize(replay->start.screen);
  // The replay is moved away here, so its settings and screen size are read before. The callbacks
  // hold references, so the render system and the application must outlive the provider.
  input.SetProvider(std::make_unique<engine::ReplayInputProvider>(
      std::move(*replay), [&render] { return glm::vec2(render.screenSize()); }, [&application] { application.Quit(0); }));
}

}  // namespace slicerun
