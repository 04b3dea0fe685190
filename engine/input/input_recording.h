#pragma once
// Replays: the input of a run, step by step, with what the run started from, so that the run can
// be played again exactly (at another frame rate, headless, on another machine of the same
// program version).
//
// What is kept is what the input provider handed to each step, before the UI and multi-touch
// filters (which run again on replay). A step whose input is just the previous step's continued
// (every finger still down, held where it was, no "Mouse X") is not written; every other step is
// written whole. The file is JSON:
//   {"format": "slicerun-replay", "version": 1, "program": "0.1.0", "seed": 1, "mode": "runner",
//    "player": "expert", "level": 3, "screen": [540, 960], "settings": {"CurrentLevel": 2, ...}, "steps": 1291,
//    "input": [{"step": 40, "touches": [[0, "began", 270, 300, 0, 0]], "mouse_x": 0}, ...]}
// `settings` are the saved settings the run began with (a replay starts from them, in memory, and
// leaves the real save data alone); `steps` is the last step the recording saw; `player` names
// the bot (its skill) that made the input, null for a person (a file without it: a person).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/input.h"

namespace engine {

// The version of the program that records and plays replays; a replay of another version is
// refused (its game may play differently).
const char* ProgramVersion();

// A replay file that cannot be used; the message names the file and what is wrong, in one line.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ReplayStart {
  std::string program = ProgramVersion();
  std::uint64_t seed = 0;
  std::string mode;
  std::string player;  // the bot that made the input; empty: a person
  int level = 0;
  glm::ivec2 screen{0, 0};  // the screen the touches were made on, pixels
  std::vector<std::pair<std::string, int>> settings;
};

struct RecordedStep {
  long long step = 0;
  InputFrame input;
};

struct Replay {
  ReplayStart start;
  long long lastStep = 0;
  std::vector<RecordedStep> steps;  // in step order

  // Throws ReplayError: not readable, not JSON, not a replay, another format version or program
  // version, a field missing or of the wrong kind, steps out of order.
  static Replay Read(const std::filesystem::path& file);
  std::string ToJson() const;
};

// The input of a step that only continues the last one: fingers that were down stay down where
// they were (Stationary), ended ones are gone, "Mouse X" is 0.
void ContinueInput(const InputFrame& previous, InputFrame& next);

// Keeps the input of every step of a run (InputSystem::SetRecorder) and writes it as a replay.
class InputRecorder {
 public:
  InputRecorder(std::string path, ReplayStart start);
  const std::string& path() const { return path_; }
  void Record(long long step, const InputFrame& input);
  // Writes the whole replay so far (atomically: a failed write leaves the old file); throws
  // FileWriteError.
  void Save() const;

 private:
  std::string path_;
  Replay replay_;
  InputFrame last_;
  InputFrame continued_;  // reused: the continuation of `last_`
};

// Plays a replay's input instead of a device's; after its last step the run is over and
// `onFinished` is called once. Touch positions are scaled from the recorded screen to the
// current one (`screenSize`).
class ReplayInputProvider : public InputProvider {
 public:
  ReplayInputProvider(Replay replay, std::function<glm::vec2()> screenSize, std::function<void()> onFinished);
  void Poll(InputFrame& frame, const Time& time) override;

 private:
  Replay replay_;
  std::size_t next_ = 0;
  InputFrame last_;
  InputFrame continued_;
  std::function<glm::vec2()> screenSize_;
  std::function<void()> onFinished_;
  bool finished_ = false;
};

}  // namespace engine
