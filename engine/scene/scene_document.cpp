/*
 * Reads and writes the JSON documents behind scenes and prefabs. Reading resolves the path, loads
 * the text, refuses too deep a nesting and then parses; ReadSceneDocument adds checks of the top
 * level only, leaving the entries inside "objects" unchecked. Writing first rejects numbers that
 * are not finite, then lays out the text, then replaces the file atomically. File and syntax
 * errors surface as SceneError with the path as the caller gave it.
 */
#include <cmath>

#include "engine/core/asset_ref.h"
#include "engine/core/atomic_file.h"
#include "engine/core/file_read.h"
#include "engine/core/json_nesting.h"
#include "engine/scene/scene_file.h"

namespace engine {
namespace {

// Short lists and small objects of plain values ({"ref": "Level"}, [0, 1, 0]) go on one line.
bool IsFlat(const SceneJson& value) {
  // Single values and empty ones are not flat; Format hands them to dump. A list may hold 8
  // elements and an object 3, so [0, 1, 0] is flat, while [[0]] and a list of 9 are not.
  if (value.empty() || !(value.is_array() ? value.size() <= 8 : value.is_object() && value.size() <= 3)) return false;
  for (const SceneJson& element : value)
    if (element.is_structured()) return false;
  return true;
}

// Writes from the current position and ends without a line break; the caller has already placed
// the indentation. indent is the column of the closing bracket: with 0, members stand at column 2
// and their own members at 4.
void Format(const SceneJson& value, int indent, std::string& out) {
  const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
  if (IsFlat(value) && value.is_object()) {
    out += "{";
    bool first = true;
    for (const auto& [key, element] : value.items()) {
      out += (first ? "" : ", ") + SceneJson(key).dump() + ": " + element.dump();
      first = false;
    }
    out += "}";
  } else if (value.is_object() && !value.empty()) {
    out += "{\n";
    bool first = true;
    for (const auto& [key, element] : value.items()) {
      if (!first) out += ",\n";
      first = false;
      out += inner + SceneJson(key).dump() + ": ";
      Format(element, indent + 2, out);
    }
    out += '\n';
    out.append(static_cast<std::size_t>(indent), ' ');
    out += '}';
  } else if (value.is_array() && !value.empty() && !IsFlat(value)) {
    out += "[\n";
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out += ",\n";
      out += inner;
      Format(value[i], indent + 2, out);
    }
    out += '\n';
    out.append(static_cast<std::size_t>(indent), ' ');
    out += ']';
  } else if (value.is_array() && !value.empty()) {
    out += "[";
    for (std::size_t i = 0; i < value.size(); ++i) out += (i > 0 ? ", " : "") + value[i].dump();
    out += "]";
  } else {
    out += value.dump();
  }
}

}  // namespace

SceneDocument ReadJsonDocument(const std::string& path) {
  // The resolved path is for opening the file; the document keeps the path as given, which is the
  // key PrefabLibrary::Load looks up among documents read ahead.
  const std::string resolved = Assets::ResolvePath(path);
  std::string text;
  try {
    text = ReadWholeFile(resolved, FileKind::kJsonDocument);
  } catch (const FileReadError& error) {
    throw SceneError(path, "", "", error.problem() + (resolved == path ? "" : " (" + resolved + ")"));
  }
  // Building and walking a document recurse once per level: too deep a file is refused unparsed.
  if (const std::string problem = JsonNestingProblem(text); !problem.empty()) throw SceneError(path, "", "", problem);
  SceneDocument document{path, {}};
  try {
    document.content = SceneJson::parse(text);
  } catch (const SceneJson::exception& error) {
    // Syntax errors and numbers beyond a double (out_of_range 406) both land here. The library's
    // message reads "[json.exception.parse_error.101] parse error at line 3, ...": keep what
    // follows the bracket.
    std::string message = error.what();
    if (auto end = message.find("] "); message.rfind("[json.exception.", 0) == 0 && end != std::string::npos)
      message = message.substr(end + 2);
    throw SceneError(path, "", "", "not valid JSON: " + message);
  }
  return document;
}

SceneDocument ReadSceneDocument(const std::string& path) {
  SceneDocument document = ReadJsonDocument(path);
  const SceneJson& content = document.content;
  if (!content.is_object()) throw SceneError(path, "", "", "a scene file holds an object {\"objects\": [...]}");
  for (const auto& [key, value] : content.items())
    if (key != "objects") throw SceneError(path, "", key, "unknown key in a scene file (it holds only \"objects\")");
  if (!content.contains("objects") || !content["objects"].is_array())
    throw SceneError(path, "", "objects", "a scene file holds a list \"objects\"");
  return document;
}

void WriteJsonDocument(const SceneJson& document, const std::string& path) {
  const std::string resolved = Assets::ResolvePath(path);
  // Through a temporary file: a failed write (full disk) leaves the old scene whole.
  try {
    // The text is complete before the file is touched, so a number that cannot be written leaves
    // the old file as it was.
    WriteFileAtomically(resolved, FormatJsonDocument(document, path) + '\n');
  } catch (const FileWriteError& error) {
    throw SceneError(path, "", "", error.what());
  }
}

}  // namespace engine

namespace engine {

namespace {

// Finds a number that is not finite, naming the object by its path of names and the field by its
// keys and indices below the object ("position[2]", "Reposition.fields.gap").
void RequireFiniteNumbers(const SceneJson& value, const std::string& source, const std::string& objectPath,
                          const std::string& field) {
  // Integers cannot be infinite or NaN. The check is needed because dump writes such a float as
  // null, which would lose the value silently.
  if (value.is_number_float()) {
    const double number = value.get<double>();
    if (!std::isfinite(number))
      throw SceneError(source, objectPath, field,
                       std::string("the number is ") + (std::isnan(number) ? "not a number" : number > 0 ? "infinite" : "-infinite") +
                           ", which a file cannot hold; nothing is written");
  } else if (value.is_object()) {
    std::string path = objectPath;
    std::string below = field;
    // An object with a string name extends the path and restarts the field: in {"objects":
    // [{"name": "Level", "position": [0, 0, x]}]} a bad x is reported for object "Level", field
    // "position[2]". An unnamed second child is shown by its index, as "[1].position[2]" under its
    // parent.
    if (const auto name = value.find("name"); name != value.end() && name->is_string()) {
      path = objectPath.empty() ? name->get<std::string>() : objectPath + "/" + name->get<std::string>();
      below.clear();
    }
    for (const auto& [key, element] : value.items()) {
      const bool objects = key == "children" || key == "objects";
      RequireFiniteNumbers(element, source, path, objects ? std::string() : below.empty() ? key : below + "." + key);
    }
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i)
      RequireFiniteNumbers(value[i], source, objectPath, field + "[" + std::to_string(i) + "]");
  }
}

}  // namespace

std::string FormatJsonDocument(const SceneJson& document, const std::string& source) {
  // Checks the whole document before any text is made. The text returned has no final line break;
  // WriteJsonDocument adds it.
  RequireFiniteNumbers(document, source, "", "");
  std::string text;
  Format(document, 0, text);
  return text;
}

}  // namespace engine
