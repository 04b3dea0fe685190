#include <fstream>
#include <sstream>

#include "engine/core/asset_ref.h"
#include "engine/scene/scene_file.h"

namespace engine {

SceneDocument ReadJsonDocument(const std::string& path) {
  const std::string resolved = Assets::ResolvePath(path);
  std::ifstream file(resolved, std::ios::binary);
  if (!file) throw SceneError(path, "", "", "cannot open the file (" + resolved + ")");
  std::stringstream text;
  text << file.rdbuf();
  if (file.bad()) throw SceneError(path, "", "", "cannot read the file (" + resolved + ")");
  SceneDocument document{path, {}};
  try {
    document.content = nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& error) {
    // The library's message reads "[json.exception.parse_error.101] parse error at line 3, ...".
    std::string message = error.what();
    if (auto start = message.find("parse error"); start != std::string::npos) message = message.substr(start);
    throw SceneError(path, "", "", "not valid JSON: " + message);
  }
  return document;
}

SceneDocument ReadSceneDocument(const std::string& path) {
  SceneDocument document = ReadJsonDocument(path);
  const nlohmann::json& content = document.content;
  if (!content.is_object()) throw SceneError(path, "", "", "a scene file holds an object {\"objects\": [...]}");
  for (const auto& [key, value] : content.items())
    if (key != "objects") throw SceneError(path, "", key, "unknown key in a scene file (it holds only \"objects\")");
  if (!content.contains("objects") || !content["objects"].is_array())
    throw SceneError(path, "", "objects", "a scene file holds a list \"objects\"");
  return document;
}

void WriteJsonDocument(const nlohmann::json& document, const std::string& path) {
  const std::string resolved = Assets::ResolvePath(path);
  std::ofstream file(resolved, std::ios::binary | std::ios::trunc);
  if (!file) throw SceneError(path, "", "", "cannot write the file (" + resolved + ")");
  file << document.dump(2) << '\n';
  file.flush();
  if (!file) throw SceneError(path, "", "", "cannot write the file (" + resolved + ")");
}

}  // namespace engine
