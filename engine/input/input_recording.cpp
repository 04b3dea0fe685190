/*
 * Records the input of each step and plays it back. InputRecorder stores only the steps whose
 * input ContinueInput does not foretell from the step before, and ReplayInputProvider fills the
 * gaps with the same function, so a change to that function changes what existing recordings play.
 * Replay converts a recording to JSON and back; its Read checks the fields as it goes and throws
 * ReplayError at the first one it refuses, including a program version other than this one's.
 */
#include "engine/input/input_recording.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/atomic_file.h"
#include "engine/core/file_read.h"
#include "engine/core/json_nesting.h"

#ifndef SLICERUN_VERSION
// Used when the build defines no version. Read compares versions as plain text, so builds that
// share this fallback accept each other's recordings.
#define SLICERUN_VERSION "0.0.0"
#endif

namespace engine {
namespace {

constexpr const char* kFormat = "slicerun-replay";
constexpr int kFormatVersion = 1;

const char* PhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
  }
  return "?";
}

// Searches through PhaseName, so writing and reading share one set of names. On an unknown name
// `phase` keeps its value and the result is false.
bool ParsePhase(const std::string& name, TouchPhase& phase) {
  for (TouchPhase candidate : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                               TouchPhase::Canceled})
    if (name == PhaseName(candidate)) {
      phase = candidate;
      return true;
    }
  return false;
}

// Floats are compared exactly: the slightest movement counts as a difference and makes the
// recorder store the step.
bool SameTouch(const Touch& a, const Touch& b) {
  return a.fingerId == b.fingerId && a.phase == b.phase && a.position == b.position && a.deltaPosition == b.deltaPosition;
}

// Touches are compared by position in the list, so the same fingers in another order count as
// different input.
bool SameInput(const InputFrame& a, const InputFrame& b) {
  if (a.mouseX != b.mouseX || a.touches.size() != b.touches.size()) return false;
  for (std::size_t i = 0; i < a.touches.size(); ++i)
    if (!SameTouch(a.touches[i], b.touches[i])) return false;
  return true;
}

// One field of the replay, of the kind asked for, or ReplayError naming it.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}
  [[noreturn]] void Fail(const std::string& what) const {
    throw ReplayError("replay '" + file_ + "': " + what);
  }
  const nlohmann::json& Field(const nlohmann::json& object, const char* name, nlohmann::json::value_t kind,
                              const char* kindName) const {
    const auto found = object.find(name);
    if (found == object.end()) Fail(std::string("no \"") + name + "\"");
    // The parser gives a non-negative whole number such as 5 its own unsigned type, which is not
    // equal to number_integer; the last test lets it through. The middle one lets a number field
    // hold 0 as well as 0.5.
    const bool matches = found->type() == kind ||
                         (kind == nlohmann::json::value_t::number_float && found->is_number()) ||
                         (kind == nlohmann::json::value_t::number_integer && found->is_number_integer());
    if (!matches) Fail(std::string("\"") + name + "\" is not " + kindName);
    return *found;
  }
  long long Integer(const nlohmann::json& object, const char* name) const {
    return Field(object, name, nlohmann::json::value_t::number_integer, "a whole number").get<long long>();
  }
  std::string Text(const nlohmann::json& object, const char* name) const {
    return Field(object, name, nlohmann::json::value_t::string, "text").get<std::string>();
  }

 private:
  std::string file_;
};

// Rethrows a read failure as ReplayError, so it reaches the caller of Read in the same form as a
// bad field. Nesting is checked on the raw text, before Read hands it to the parser.
std::string ReadReplayText(const std::filesystem::path& file) {
  std::string text;
  try {
    text = ReadWholeFile(file.string(), FileKind::kReplay);
  } catch (const FileReadError& error) {
    throw ReplayError("replay '" + file.string() + "': " + error.problem());
  }
  if (const std::string problem = JsonNestingProblem(text); !problem.empty())
    throw ReplayError("replay '" + file.string() + "': " + problem);
  return text;
}

}  // namespace

const char* ProgramVersion() { return SLICERUN_VERSION; }

// Foretells a step from the one before: a finger Moved at (100, 200) by (5, 0) becomes Stationary
// at (100, 200) with no delta, and one that Ended or was Canceled disappears. The two arguments
// must be different objects, since `next` is emptied before `previous` is read.
void ContinueInput(const InputFrame& previous, InputFrame& next) {
  next.touches.clear();
  next.mouseX = 0.0f;
  for (const Touch& touch : previous.touches)
    if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled)
      next.touches.push_back(Touch{touch.fingerId, touch.position, glm::vec2(0.0f), TouchPhase::Stationary});
}

Replay Replay::Read(const std::filesystem::path& file) {
  const Reader reader(file.string());
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(ReadReplayText(file));
  } catch (const nlohmann::json::exception&) {
    reader.Fail("not JSON");
  }
  if (!document.is_object() || !document.contains("format") || document["format"] != kFormat)
    reader.Fail("not a slicerun replay");
  // Checked ahead of the remaining fields, so a file of another format is reported as such and not
  // as lacking some field.
  const long long version = reader.Integer(document, "version");
  if (version != kFormatVersion)
    reader.Fail("replay format " + std::to_string(version) + ", this program reads format " + std::to_string(kFormatVersion));
  Replay replay;
  ReplayStart& start = replay.start;
  start.program = reader.Text(document, "program");
  if (start.program != ProgramVersion())
    reader.Fail("recorded by slicerun " + start.program + ", which may play differently from this slicerun " +
                ProgramVersion() + "; record it again");
  // Read as signed so that a negative seed is caught here; the cast below would turn -1 into a
  // huge valid-looking one.
  const long long seed = reader.Integer(document, "seed");
  if (seed < 0) reader.Fail("\"seed\" is negative");
  start.seed = static_cast<std::uint64_t>(seed);
  start.mode = reader.Text(document, "mode");
  // A missing or null player leaves the name empty, which ToJson writes back as null.
  if (const auto player = document.find("player"); player != document.end() && !player->is_null())
    start.player = reader.Text(document, "player");
  start.level = static_cast<int>(reader.Integer(document, "level"));
  const nlohmann::json& screen = reader.Field(document, "screen", nlohmann::json::value_t::array, "a list");
  if (screen.size() != 2 || !screen[0].is_number_integer() || !screen[1].is_number_integer() || screen[0].get<int>() <= 0 ||
      screen[1].get<int>() <= 0)
    reader.Fail("\"screen\" is not [width, height] in pixels");
  start.screen = {screen[0].get<int>(), screen[1].get<int>()};
  // This JSON type keeps object keys sorted, so the settings come out in key order, whatever order
  // ToJson wrote them in.
  for (const auto& [key, value] : reader.Field(document, "settings", nlohmann::json::value_t::object, "an object").items()) {
    if (!value.is_number_integer() || value.get<long long>() < INT32_MIN || value.get<long long>() > INT32_MAX)
      reader.Fail("setting \"" + key + "\" is not a 32-bit whole number");
    start.settings.emplace_back(key, value.get<int>());
  }
  replay.lastStep = reader.Integer(document, "steps");
  // Steps must rise strictly from 1: after an entry for step 5, another 5 or a 4 is refused. Poll
  // relies on this order, as it only moves forward through the list.
  long long previousStep = 0;
  for (const nlohmann::json& entry : reader.Field(document, "input", nlohmann::json::value_t::array, "a list")) {
    if (!entry.is_object()) reader.Fail("an \"input\" entry is not an object");
    RecordedStep recorded;
    recorded.step = reader.Integer(entry, "step");
    if (recorded.step <= previousStep || recorded.step > replay.lastStep)
      reader.Fail("input of step " + std::to_string(recorded.step) + " is out of order or after the last step");
    previousStep = recorded.step;
    recorded.input.mouseX = reader.Field(entry, "mouse_x", nlohmann::json::value_t::number_float, "a number").get<float>();
    for (const nlohmann::json& touch : reader.Field(entry, "touches", nlohmann::json::value_t::array, "a list")) {
      Touch parsed;
      // The type and size tests come first, so the element tests index only into a list known to
      // have six entries.
      const bool shaped = touch.is_array() && touch.size() == 6 && touch[0].is_number_integer() && touch[1].is_string() &&
                          touch[2].is_number() && touch[3].is_number() && touch[4].is_number() && touch[5].is_number();
      if (!shaped || !ParsePhase(touch[1].get<std::string>(), parsed.phase))
        reader.Fail("a touch of step " + std::to_string(recorded.step) + " is not [finger, phase, x, y, dx, dy]");
      parsed.fingerId = touch[0].get<int>();
      parsed.position = {touch[2].get<float>(), touch[3].get<float>()};
      parsed.deltaPosition = {touch[4].get<float>(), touch[5].get<float>()};
      recorded.input.touches.push_back(parsed);
    }
    replay.steps.push_back(std::move(recorded));
  }
  return replay;
}

std::string Replay::ToJson() const {
  // The ordered type keeps keys as inserted, so the file lists its fields in the order written
  // here. If a key occurs twice in the settings, the later value wins.
  nlohmann::ordered_json settingsObject = nlohmann::ordered_json::object();
  for (const auto& [key, value] : start.settings) settingsObject[key] = value;
  nlohmann::ordered_json input = nlohmann::ordered_json::array();
  for (const RecordedStep& recorded : steps) {
    nlohmann::ordered_json touches = nlohmann::ordered_json::array();
    for (const Touch& touch : recorded.input.touches)
      touches.push_back({touch.fingerId, PhaseName(touch.phase), touch.position.x, touch.position.y, touch.deltaPosition.x,
                         touch.deltaPosition.y});
    input.push_back({{"step", recorded.step}, {"touches", std::move(touches)}, {"mouse_x", recorded.input.mouseX}});
  }
  // A braced list becomes an object when each of its elements is a pair starting with a string,
  // else an array. That is why the outer list is an object and the two numbers of "screen" an
  // array.
  const nlohmann::ordered_json document = {
      {"format", kFormat},       {"version", kFormatVersion},
      {"program", start.program}, {"seed", start.seed},
      {"mode", start.mode},
      {"player", start.player.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(start.player)},
      {"level", start.level},
      {"screen", {start.screen.x, start.screen.y}},
      {"settings", std::move(settingsObject)},
      {"steps", lastStep},        {"input", std::move(input)},
  };
  return document.dump() + "\n";
}

InputRecorder::InputRecorder(std::string path, ReplayStart start) : path_(std::move(path)) {
  replay_.start = std::move(start);
  replay_.steps.reserve(4096);
}

// The last step advances even when nothing is stored, so a recording that ends with idle steps
// keeps its full length. A finger that begins at step 10, rests and ends at step 300 costs two
// entries, for 10 and 300.
void InputRecorder::Record(long long step, const InputFrame& input) {
  replay_.lastStep = step;
  ContinueInput(last_, continued_);
  if (!SameInput(input, continued_)) replay_.steps.push_back(RecordedStep{step, input});
  last_ = input;
}

// Record only gathers in memory; the whole recording is written here on each call.
void InputRecorder::Save() const { WriteFileAtomically(path_, replay_.ToJson()); }

ReplayInputProvider::ReplayInputProvider(Replay replay, std::function<glm::vec2()> screenSize,
                                         std::function<void()> onFinished)
    : replay_(std::move(replay)), screenSize_(std::move(screenSize)), onFinished_(std::move(onFinished)) {}

// Past the last step the frame is emptied and the finish callback runs once, on the first such
// poll; the last step itself still gets its input.
void ReplayInputProvider::Poll(InputFrame& frame, const Time& time) {
  const long long step = time.frameCount;
  if (step > replay_.lastStep) {
    frame.touches.clear();
    frame.mouseX = 0.0f;
    if (!finished_ && onFinished_) onFinished_();
    finished_ = true;
    return;
  }
  while (next_ < replay_.steps.size() && replay_.steps[next_].step < step) ++next_;
  // The entry is not consumed here; the loop above passes it at a later step. A step without an
  // entry had exactly the input ContinueInput foretells, so it is rebuilt from the step before.
  if (next_ < replay_.steps.size() && replay_.steps[next_].step == step) {
    last_ = replay_.steps[next_].input;
  } else {
    ContinueInput(last_, continued_);
    std::swap(last_, continued_);
  }
  // Scaling works on this copy while last_ stays in recorded pixels. Scaling last_ itself would
  // shrink a resting finger again at each step, by 0.5, then 0.25.
  frame = last_;
  // Touches land where they were made on a screen of another size.
  const glm::vec2 recorded(replay_.start.screen);
  // Asked at each poll, so a resized window is followed. A recording at 1080 x 1920 played at 540
  // x 960 scales by 0.5, moving a touch from (200, 400) to (100, 200); the mouse axis is left as
  // recorded.
  const glm::vec2 current = screenSize_ ? screenSize_() : recorded;
  if (current != recorded && recorded.x > 0.0f && recorded.y > 0.0f) {
    const glm::vec2 scale = current / recorded;
    for (Touch& touch : frame.touches) {
      touch.position *= scale;
      touch.deltaPosition *= scale;
    }
  }
}

}  // namespace engine
