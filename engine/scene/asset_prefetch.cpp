#include "engine/scene/asset_prefetch.h"

#include <set>
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/file_read.h"

namespace engine {
namespace {

struct Found {
  std::vector<std::string> assets;
  std::vector<std::string> prefabs;
};

void Walk(const SceneJson& value, Found& found) {
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      if (item.is_string() && key == "asset") found.assets.push_back(item.get<std::string>());
      else if (item.is_string() && key == "prefab") found.prefabs.push_back(item.get<std::string>());
      else Walk(item, found);
    }
  } else if (value.is_array()) {
    for (const auto& item : value) Walk(item, found);
  }
}

// The string values after each "key": in a JSON text (plain strings only: one with an escape is
// skipped, as no asset path needs one).
void Scan(const std::string& text, const std::string& key, std::vector<std::string>& out) {
  const std::string quoted = "\"" + key + "\"";
  for (std::size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) {
    std::size_t i = at + quoted.size();
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    if (i >= text.size() || text[i] != ':') continue;
    ++i;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    if (i >= text.size() || text[i] != '"') continue;
    const std::size_t end = text.find('"', i + 1);
    if (end == std::string::npos) return;
    const std::string value = text.substr(i + 1, end - i - 1);
    if (value.find('\\') == std::string::npos) out.push_back(value);
  }
}

}  // namespace

SceneFiles FindSceneFiles(const SceneDocument& document) {
  SceneFiles files;
  Found found;
  Walk(document.content, found);
  std::set<std::string> scanned;
  while (!found.prefabs.empty()) {
    const std::string prefab = std::move(found.prefabs.back());
    found.prefabs.pop_back();
    if (!scanned.insert(prefab).second) continue;
    // A reference or a file that the real load refuses is left to it, which says what is wrong;
    // here it is neither followed nor read.
    if (!Assets::ReferenceProblem(prefab).empty()) continue;
    std::string text;
    try {
      text = ReadWholeFile(Assets::ResolvePath(prefab), FileKind::kJsonDocument);
    } catch (const FileReadError&) {
      continue;
    }
    files.prefabs.push_back(prefab);
    Scan(text, "asset", found.assets);
    Scan(text, "prefab", found.prefabs);
  }
  files.assets = std::move(found.assets);
  return files;
}

void PrefetchSceneAssets(const SceneDocument& document) { Assets::Prefetch(FindSceneFiles(document).assets); }

}  // namespace engine
