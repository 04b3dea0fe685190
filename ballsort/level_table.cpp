/*
 * Turns a level file into a LevelTable, refusing it at the first problem found. Load reads the
 * JSON and hands it to Parse, which takes both palettes first because each record's colour indices
 * are checked against their sizes. TableReader holds just the source name and does the field
 * checks; a failed check throws through Fail, so the code after it may rely on the value. Records
 * keep their file order, and a record's position gives its level number.
 */
#include "ballsort/level_table.h"

#include <stdexcept>

#include "engine/scene/scene_file.h"

namespace ballsort {
namespace {

using engine::SceneJson;

// Every problem names the file and the field, the way a designer would look for it.
class TableReader {
 public:
  explicit TableReader(std::string source) : source_(std::move(source)) {}

  // Ends the whole parse, which is why callers use the checked value on the next line without
  // returning. After the source name a message reads, for example, levelInfo[2].ballCount:
  // missing.
  [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
    throw std::runtime_error(source_ + ": " + field + ": " + problem);
  }

  // Catches misspelt optional keys, which would otherwise go unnoticed: a typo in stationary would
  // leave the record at its default of false.
  void OnlyKeys(const SceneJson& object, const std::string& field, std::initializer_list<const char*> keys) const {
    for (auto it = object.begin(); it != object.end(); ++it) {
      bool known = false;
      for (const char* key : keys) known = known || it.key() == key;
      if (!known) Fail(Join(field, it.key()), "unknown key");
    }
  }

  // Returns a reference into `object`, so the result is usable only while the document lives.
  const SceneJson& Required(const SceneJson& object, const std::string& field, const char* key) const {
    if (!object.contains(key)) Fail(Join(field, key), "missing");
    return object[key];
  }

  int Int(const SceneJson& value, const std::string& field, int minimum) const {
    if (!value.is_number_integer()) Fail(field, "expected a whole number, got " + value.dump());
    const long long number = value.get<long long>();
    // The bounds are tested on the long long, before narrowing, so a number too large for int is
    // refused instead of being altered by the cast.
    if (number < minimum || number > 1000000) Fail(field, std::to_string(number) + " is outside " + std::to_string(minimum) + "..1000000");
    return static_cast<int>(number);
  }

  std::vector<engine::Color> Palette(const SceneJson& document, const char* key) const {
    const SceneJson& list = Required(document, "", key);
    if (!list.is_array()) Fail(key, "expected a list of colours");
    std::vector<engine::Color> colors;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string field = std::string(key) + "[" + std::to_string(i) + "]";
      const SceneJson& entry = list[i];
      if (!entry.is_array() || (entry.size() != 3 && entry.size() != 4)) Fail(field, "expected [r, g, b] or [r, g, b, a]");
      // A three-component entry overwrites only r, g and b and keeps the alpha that White
      // supplies.
      engine::Color color = engine::Color::White();
      for (std::size_t c = 0; c < entry.size(); ++c) {
        if (!entry[c].is_number() || entry[c].get<double>() < 0.0 || entry[c].get<double>() > 1.0)
          Fail(field, "colour components are numbers in 0..1, got " + entry[c].dump());
        color[static_cast<int>(c)] = entry[c].get<float>();
      }
      colors.push_back(color);
    }
    return colors;
  }

  // One side of a record: its count and index list, checked against the side's palette.
  void Side(const SceneJson& record, const std::string& field, const char* side, std::size_t paletteSize, int& count,
            std::vector<int>& indices) const {
    // `indices` must arrive empty, since entries are appended to it; Parse passes the lists of a
    // fresh record. Repeated indices are accepted.
    const std::string countKey = std::string(side) + "ColorCount";
    const std::string listKey = std::string(side) + "ColorIndices";
    count = Int(Required(record, field, countKey.c_str()), Join(field, countKey), 0);
    if (record.contains(listKey)) {
      const SceneJson& list = record[listKey];
      if (!list.is_array()) Fail(Join(field, listKey), "expected a list of palette indices");
      for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string element = Join(field, listKey) + "[" + std::to_string(i) + "]";
        const int index = Int(list[i], element, 0);
        if (static_cast<std::size_t>(index) >= paletteSize)
          Fail(element, std::to_string(index) + " is outside the " + side + " palette of " + std::to_string(paletteSize) + " colours");
        indices.push_back(index);
      }
    }
    // An absent list and an empty one are treated alike: the count then stands for that many
    // leading palette colours and may not exceed the palette. With a list the count must equal its
    // length, so [0, 2] needs a count of 2.
    if (indices.empty()) {
      if (static_cast<std::size_t>(count) > paletteSize)
        Fail(Join(field, countKey), std::to_string(count) + " colours asked for, the " + side + " palette has " + std::to_string(paletteSize));
    } else if (static_cast<std::size_t>(count) != indices.size()) {
      Fail(Join(field, countKey), std::to_string(count) + " does not match the " + std::to_string(indices.size()) + " entries of " + listKey);
    }
  }

  // An empty `field` means the top level of the file, where the key stands alone without a leading
  // dot.
  static std::string Join(const std::string& field, const std::string& key) { return field.empty() ? key : field + "." + key; }

 private:
  std::string source_;
};

}  // namespace

LevelTable LevelTable::Parse(const SceneJson& document, const std::string& source) {
  const TableReader reader(source);
  if (!document.is_object()) reader.Fail("(file)", "expected an object with leftColors, rightColors and levelInfo");
  reader.OnlyKeys(document, "", {"leftColors", "rightColors", "levelInfo"});
  LevelTable table;
  table.leftColors = reader.Palette(document, "leftColors");
  table.rightColors = reader.Palette(document, "rightColors");

  const SceneJson& records = reader.Required(document, "", "levelInfo");
  if (!records.is_array()) reader.Fail("levelInfo", "expected a list of level records");
  // RecordNumberForLevel takes a remainder by the record count less the first-time ones, so 13
  // records is the smallest table accepted. This check uses the constant, not the spawner's own
  // firstTimeOnlyLevelCount field.
  if (records.size() <= static_cast<std::size_t>(kFirstTimeOnlyLevelCount))
    reader.Fail("levelInfo", "holds " + std::to_string(records.size()) + " records; the mode needs more than " +
                                 std::to_string(kFirstTimeOnlyLevelCount) + " (the first " + std::to_string(kFirstTimeOnlyLevelCount) +
                                 " are played once, later levels cycle over the rest)");
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string field = "levelInfo[" + std::to_string(i) + "]";
    const SceneJson& entry = records[i];
    if (!entry.is_object()) reader.Fail(field, "expected a level record object");
    reader.OnlyKeys(entry, field, {"ballCount", "stationary", "leftColorCount", "rightColorCount", "leftColorIndices", "rightColorIndices"});
    LevelInfo record;
    record.ballCount = reader.Int(reader.Required(entry, field, "ballCount"), field + ".ballCount", 1);
    if (entry.contains("stationary")) {
      if (!entry["stationary"].is_boolean()) reader.Fail(field + ".stationary", "expected true or false");
      record.stationary = entry["stationary"].get<bool>();
    }
    reader.Side(entry, field, "left", table.leftColors.size(), record.leftColorCount, record.leftColorIndices);
    reader.Side(entry, field, "right", table.rightColors.size(), record.rightColorCount, record.rightColorIndices);
    if (record.leftColorCount == 0 && record.rightColorCount == 0) reader.Fail(field, "no colours on either side: no ball can be made");

    // Levels 3 and 4 lay their balls out by fixed side sequences.
    const int level = static_cast<int>(i) + 1;
    // Records count from 0 and levels from 1: i = 2 is level 3 and row 0, i = 3 is level 4 and row
    // 1, while i = 0 gives row -2 and is skipped.
    const int row = level - kFixedSideLevelFirst;
    if (row >= 0 && row < static_cast<int>(FixedSideRows().size())) {
      const std::size_t rowLength = FixedSideRows()[static_cast<std::size_t>(row)].size();
      // The capped count is compared: at level 4, whose row has 10 sides, a stationary record of
      // 12 balls counts as 10 and passes, while a moving one of 12 is refused.
      if (static_cast<std::size_t>(BallsInLine(record)) > rowLength)
        reader.Fail(field + ".ballCount", "level " + std::to_string(level) + " plays a fixed sequence of " + std::to_string(rowLength) +
                                              " sides, so it holds at most " + std::to_string(rowLength) + " balls");
      if (record.leftColorCount == 0 || record.rightColorCount == 0)
        reader.Fail(field, "level " + std::to_string(level) + " sorts to both sides, so both need colours");
    }
    table.levelInfo.push_back(std::move(record));
  }
  return table;
}

std::shared_ptr<LevelTable> LevelTable::Load(const std::string& path) {
  // The path doubles as the source name that opens the messages of failed checks.
  const engine::SceneDocument document = engine::ReadJsonDocument(path);
  return std::make_shared<LevelTable>(Parse(document.content, path));
}

}  // namespace ballsort
