#include "engine/scene/asset_prefetch.h"

#include <set>
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/file_read.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

struct Found {
  std::vector<std::string> assets;
  std::vector<std::string> prefabs;
  std::vector<std::string> laterAssets;   // named by templates built on first use
  std::vector<std::string> laterPrefabs;
};

void Walk(const SceneJson& value, Found& found, const TemplateFields& templateFields) {
  if (value.is_object()) {
    // A component entry: its template fields are not followed.
    const auto type = value.find("type");
    const auto fields = value.find("fields");
    if (type != value.end() && type->is_string() && fields != value.end() && fields->is_object()) {
      for (const auto& [key, item] : value.items())
        if (key != "fields") Walk(item, found, templateFields);
      for (const auto& [field, item] : fields->items()) {
        if (!templateFields.contains(std::pair(type->get<std::string>(), field))) {
          Walk(item, found, templateFields);
          continue;
        }
        Found later;
        Walk(item, later, templateFields);
        for (auto* list : {&later.prefabs, &later.laterPrefabs})
          found.laterPrefabs.insert(found.laterPrefabs.end(), list->begin(), list->end());
        for (auto* list : {&later.assets, &later.laterAssets})
          found.laterAssets.insert(found.laterAssets.end(), list->begin(), list->end());
      }
      return;
    }
    for (const auto& [key, item] : value.items()) {
      if (item.is_string() && key == "asset") found.assets.push_back(item.get<std::string>());
      else if (item.is_string() && key == "prefab") found.prefabs.push_back(item.get<std::string>());
      else Walk(item, found, templateFields);
    }
  } else if (value.is_array()) {
    for (const auto& item : value) Walk(item, found, templateFields);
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

// True when the text may set one of the template fields (it names one as a key): such a file is
// read as JSON rather than scanned as text.
bool MayHoldTemplateFields(const std::string& text, const TemplateFields& templateFields) {
  for (const auto& [type, field] : templateFields)
    if (text.find("\"" + field + "\"") != std::string::npos) return true;
  return false;
}

}  // namespace

TemplateFields FindTemplateFields() {
  TemplateFields fields;
  for (const auto& type : TypeRegistry::Global().types())
    for (const FieldInfo& field : type->fields)
      if (field.kind == FieldKind::TemplateRef) fields.emplace(type->name, field.name);
  return fields;
}

SceneFiles FindSceneFilesLoadedAhead(const SceneDocument& document, const TemplateFields& templateFields) {
  SceneFiles files;
  Found found;
  Walk(document.content, found, templateFields);
  while (!found.prefabs.empty()) {
    const std::string prefab = std::move(found.prefabs.back());
    found.prefabs.pop_back();
    if (!files.scanned.insert(prefab).second) continue;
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
    if (MayHoldTemplateFields(text, templateFields)) {
      SceneJson parsed = SceneJson::parse(text, nullptr, false);
      if (!parsed.is_discarded()) {
        Walk(parsed, found, templateFields);
        continue;
      }
    }
    Scan(text, "asset", found.assets);
    Scan(text, "prefab", found.prefabs);
  }
  files.assets = std::move(found.assets);
  files.laterAssets = std::move(found.laterAssets);
  files.laterPrefabs = std::move(found.laterPrefabs);
  return files;
}

void FindLaterAssets(SceneFiles& files) {
  // The templates built on first use are scanned as text for what they name, and nothing more.
  while (!files.laterPrefabs.empty()) {
    const std::string prefab = std::move(files.laterPrefabs.back());
    files.laterPrefabs.pop_back();
    if (!files.scanned.insert(prefab).second || !Assets::ReferenceProblem(prefab).empty()) continue;
    std::string text;
    try {
      text = ReadWholeFile(Assets::ResolvePath(prefab), FileKind::kJsonDocument);
    } catch (const FileReadError&) {
      continue;
    }
    Scan(text, "asset", files.laterAssets);
    Scan(text, "prefab", files.laterPrefabs);
  }
}

SceneFiles FindSceneFiles(const SceneDocument& document, const TemplateFields& templateFields) {
  SceneFiles files = FindSceneFilesLoadedAhead(document, templateFields);
  FindLaterAssets(files);
  return files;
}

void PrefetchSceneAssets(const SceneDocument& document) {
  Assets::Prefetch(FindSceneFiles(document, FindTemplateFields()).assets);
}

}  // namespace engine
