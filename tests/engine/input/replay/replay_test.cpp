// Replays: what is recorded plays back step for step, and a file that is no usable replay is
// refused with one line naming it and what is wrong.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_recording.h"
#include "engine/input/scripted_input_provider.h"

namespace replaytest {
namespace {

namespace fs = std::filesystem;

// A scratch folder that lives as long as the test holding it. The process id in the name keeps
// test processes that run side by side out of each other's files.
struct Folder {
  fs::path path = fs::temp_directory_path() / ("slicerun-replay-test-" + std::to_string(::getpid()));
  Folder() { fs::create_directories(path); }
  ~Folder() {
    std::error_code ignored;
    // The overload with an error code reports failure without throwing, because an exception
    // leaving a destructor would end the program.
    fs::remove_all(path, ignored);
  }
};

// What game code sees in each step, as one line per step.
struct InputLog : engine::Component {
  std::vector<std::string> steps;
  void Update() override {
    const engine::InputSystem& input = engine::Input();
    // The step number leads the line, so input that arrives one step early or late makes two logs
    // differ even when the touches are the same.
    std::string line = std::to_string(world().time().frameCount) + ":";
    for (int i = 0; i < input.touchCount(); ++i) {
      const engine::Touch& touch = input.GetTouch(i);
      line += " " + std::to_string(touch.fingerId) + "/" + std::to_string(static_cast<int>(touch.phase)) + "@" +
              std::to_string(touch.position.x) + "," + std::to_string(touch.position.y);
    }
    // std::to_string writes floats with six decimals, so two logs agree when their values match to
    // that precision.
    line += " x=" + std::to_string(input.GetAxis("Mouse X"));
    steps.push_back(line);
  }
};

// Runs a fresh world on the given input until `steps` simulation steps have passed and returns the
// log. The step length is fixed at 1/60 s, so frameTime changes only how many steps share a
// displayed frame.
std::vector<std::string> Play(std::unique_ptr<engine::InputProvider> provider, float frameTime, int steps,
                              std::unique_ptr<engine::InputRecorder> recorder = nullptr) {
  engine::World world;
  world.SetSimulationStep(1.0f / 60.0f);
  engine::InputSystem& input = world.GetSystem<engine::InputSystem>();
  input.SetProvider(std::move(provider));
  if (recorder) input.SetRecorder(std::move(recorder));
  auto* log = world.CreateObject("Log")->AddComponent<InputLog>();
  while (world.time().frameCount < steps) world.Frame(frameTime);
  // Saved only after the last step, so the file covers the whole run. Without a recorder nothing
  // is written.
  if (input.recorder()) input.recorder()->Save();
  // The loop ends on whole frames and can overshoot: at 1/20 s a frame holds three steps, so 40
  // steps take 14 frames and 42 are logged. The surplus is cut so that logs compare line by line.
  log->steps.resize(static_cast<std::size_t>(steps));
  return log->steps;
}

// Finger 0 is down from step 3, drags for 10 and holds for 5, ending at step 18. Finger 1 is down
// from step 8 to step 12, inside that stroke, so some steps carry two touches. Everything ends
// well before the 40 steps the recording test plays.
std::unique_ptr<engine::ScriptedInputProvider> TwoFingerScript() {
  auto script = std::make_unique<engine::ScriptedInputProvider>();
  script->PressAtFrame({100, 200}, 3).DragTo({160, 200}, 10).Hold(5).Release();
  script->PressAtFrame({400, 50}, 8, /*fingerId=*/1).Hold(4).Release();
  script->MouseXFrames(2.5f, 4, 9);
  script->PressAtFrame({300, 300}, 30).Release();  // a tap
  return script;
}

TEST(Replay, PlaysBackWhatWasRecordedStepForStepAtAnotherFrameRate) {
  Folder folder;
  const std::string file = (folder.path / "run.replay").string();
  engine::ReplayStart start;
  start.seed = 7;
  start.mode = "runner";
  start.level = 3;
  start.screen = {540, 960};
  start.settings = {{"CurrentLevel", 2}, {"TotalScore", 140}};
  // This run uses one step per frame, so it stops at exactly 40 steps and the recording has no
  // surplus at its end.
  const std::vector<std::string> recorded =
      Play(TwoFingerScript(), 1.0f / 60.0f, 40, std::make_unique<engine::InputRecorder>(file, start));

  const engine::Replay replay = engine::Replay::Read(file);
  EXPECT_EQ(replay.start.seed, 7u);
  EXPECT_EQ(replay.start.mode, "runner");
  EXPECT_EQ(replay.start.level, 3);
  EXPECT_EQ(replay.start.screen, glm::ivec2(540, 960));
  EXPECT_EQ(replay.start.settings, start.settings);
  EXPECT_EQ(replay.lastStep, 40);
  EXPECT_LT(replay.steps.size(), 30u) << "steps that only continue the last one are not written";

  // Three steps now share each displayed frame, yet the log has to be equal. Positions are
  // compared too, so playing back without a screen function must leave them unscaled.
  EXPECT_EQ(Play(std::make_unique<engine::ReplayInputProvider>(replay, nullptr, nullptr), 1.0f / 20.0f, 40), recorded);

  bool finished = false;
  // Each playback gets its own provider, and one step more is the only difference between the two
  // runs. Together they fix the callback to step 41, not 40.
  Play(std::make_unique<engine::ReplayInputProvider>(replay, nullptr, [&] { finished = true; }), 1.0f / 60.0f, 40);
  EXPECT_FALSE(finished) << "the last recorded step has its input still";
  Play(std::make_unique<engine::ReplayInputProvider>(replay, nullptr, [&] { finished = true; }), 1.0f / 60.0f, 41);
  EXPECT_TRUE(finished) << "the step after the last one ends the run";
}

TEST(Replay, TouchesAreScaledToTheScreenTheyArePlayedOn) {
  // The replay is built by hand and the provider polled directly, without a world, so only the
  // scaling is tested. 1080 over 540 and 1920 over 960 both give 2, which takes (270, 480) to
  // (540, 960).
  engine::Replay replay;
  replay.start.screen = {540, 960};
  replay.lastStep = 2;
  engine::RecordedStep step;
  step.step = 1;
  step.input.touches.push_back(engine::Touch{0, {270, 480}, {0, 0}, engine::TouchPhase::Began});
  replay.steps.push_back(step);
  engine::ReplayInputProvider provider(replay, [] { return glm::vec2(1080, 1920); }, nullptr);
  engine::InputFrame frame;
  engine::Time time;
  time.frameCount = 1;
  provider.Poll(frame, time);
  ASSERT_EQ(frame.touches.size(), 1u);
  EXPECT_EQ(frame.touches[0].position, glm::vec2(540, 960));
}

TEST(Replay, AFileThatIsNoUsableReplayIsRefusedWithOneLine) {
  Folder folder;
  engine::Replay good;
  good.start.seed = 1;
  good.start.mode = "runner";
  good.start.screen = {540, 960};
  good.lastStep = 10;
  // The bad files below are mostly this valid text with one thing changed, so the refusal can only
  // come from that change. The replacements rely on ToJson writing no spaces after colons and
  // commas.
  const std::string valid = good.ToJson();
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = valid;
    const auto at = text.find(from);
    // A fragment that is not in the text is reported here by name; std::string::replace then
    // throws std::out_of_range, so a change that did not take effect cannot pass unnoticed.
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  struct Case {
    const char* what;
    std::string contents;
    const char* expected;
  };
  const Case cases[] = {
      {"not JSON", "{\"format\": \"slicerun-replay\",", "not JSON"},
      {"another kind of file", "{\"mode\": \"runner\"}", "not a slicerun replay"},
      {"a newer format", replaced("\"version\":1", "\"version\":2"), "replay format 2"},
      {"another program version", replaced("\"program\":\"", "\"program\":\"0.1-"), "record it again"},
      {"a missing field", replaced("\"seed\":1,", ""), "no \"seed\""},
      {"a field of the wrong kind", replaced("\"steps\":10", "\"steps\":\"ten\""), "\"steps\" is not a whole number"},
      {"a bad screen", replaced("[540,960]", "[540]"), "\"screen\""},
      {"input after the last step",
       replaced("\"input\":[]", "\"input\":[{\"step\":11,\"touches\":[],\"mouse_x\":0}]"), "after the last step"},
      {"a malformed touch",
       replaced("\"input\":[]", "\"input\":[{\"step\":2,\"touches\":[[0,\"pressed\",1,2,0,0]],\"mouse_x\":0}]"),
       "is not [finger, phase, x, y, dx, dy]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = folder.path / "case.replay";
    // The temporary stream closes at the end of this statement, so the contents are on file before
    // Read opens it. Truncating lets all cases share one file name.
    std::ofstream(file, std::ios::trunc) << c.contents;
    try {
      engine::Replay::Read(file);
      // Reached only when Read returns, which means the bad file was accepted.
      ADD_FAILURE() << "read as a replay";
    } catch (const engine::ReplayError& error) {
      const std::string message = error.what();
      // The message has to carry the file's path and the specific reason, and fit on one line.
      // Checking for a fragment leaves the rest of the wording free to change.
      EXPECT_NE(message.find(file.string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    }
  }
  // A path that exists but is no regular file has to end in the same error type as a missing one,
  // so callers need to catch only ReplayError.
  EXPECT_THROW(engine::Replay::Read(folder.path), engine::ReplayError) << "a folder";
  EXPECT_THROW(engine::Replay::Read(folder.path / "missing.replay"), engine::ReplayError);
}

}  // namespace
}  // namespace replaytest
