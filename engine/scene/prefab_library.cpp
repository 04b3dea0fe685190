/*
 * Keeps one template for each prefab path and builds it on demand. Load looks among the built
 * templates, then among the files under construction, and last builds from a document read ahead
 * or from disk through a SceneBuilder, which calls back into Load for the prefabs that file uses.
 * loading_ is the stack of those nested calls: it reveals a prefab that copies itself and supplies
 * the chains in messages.
 */
#include "engine/scene/prefab_library.h"

#include <algorithm>

#include "engine/core/content_error.h"
#include "engine/scene/prefab_instance.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_file.h"

namespace engine {

PrefabLibrary::PrefabLibrary(World& world) : world_(world) { RegisterSceneTypes(TypeRegistry::Global()); }

namespace {

// Counted with a list of pending objects instead of recursion, like everything that may meet a
// deep hierarchy.
PrefabLibrary::TemplateSize Measure(GameObject& root) {
  // A lone root gives 1 object and 1 level; a root with two children, one of which has a child,
  // gives 4 objects and 3 levels.
  PrefabLibrary::TemplateSize size;
  std::vector<std::pair<Transform*, std::size_t>> pending = {{&root.transform(), 1}};
  while (!pending.empty()) {
    const auto [transform, level] = pending.back();
    pending.pop_back();
    ++size.objects;
    size.levels = std::max(size.levels, level);
    for (Transform* child : transform->children()) pending.emplace_back(child, level + 1);
  }
  return size;
}

}  // namespace

GameObject* PrefabLibrary::Find(const std::string& path) const {
  auto found = templates_.find(path);
  return found == templates_.end() ? nullptr : found->second.root.get();
}

PrefabLibrary::TemplateSize PrefabLibrary::SizeOf(const std::string& path) const {
  auto found = templates_.find(path);
  return found == templates_.end() ? TemplateSize{} : found->second.size;
}

std::string PrefabLibrary::ChainTo(const std::string& last) const {
  std::string chain = chainStart_.empty() ? "" : chainStart_ + " -> ";
  for (const InProgress& step : loading_) chain += step.path + " -> ";
  return chain + last;
}

GameObject* PrefabLibrary::Load(const std::string& path, Use use, const std::string& requestedBy,
                                const std::string& requestingFile) {
  if (GameObject* loaded = Find(path)) return loaded;
  if (loading_.empty()) chainStart_ = requestingFile;
  for (const InProgress& building : loading_) {
    if (building.path != path) continue;
    // A reference needs only the root's address, so an unfinished template will do; a copy would
    // be taken before the template is complete, so it is refused.
    if (use == Use::Reference && building.root) return building.root.get();
    throw SceneError(path, "", "", "the prefab contains a copy of itself (" + ChainTo(path) + ")");
  }

  try {
    SceneDocument document;
    if (auto ahead = readAhead_.find(path); ahead != readAhead_.end()) {
      document = std::move(ahead->second);
      readAhead_.erase(ahead);
    } else {
      document = ReadJsonDocument(path);
    }
    // Nested loads push onto loading_ and may move its elements, so the entry is reached by index
    // and not through a held reference.
    const std::size_t slot = loading_.size();
    loading_.push_back(InProgress{path, {}});
    GameObject* root = nullptr;
    try {
      scenefile::SceneBuilder builder(world_, *this, path);
      root = builder.BuildTemplate(document.content, [&](GameObject* created) { loading_[slot].root = created; });
    } catch (...) {
      loading_.resize(slot);
      throw;
    }
    loading_.resize(slot);
    // Stored only after a full build: a file that failed is tried again by the next Load, from
    // disk, as any document read ahead is used up.
    templates_[path] = Built{root, Measure(*root)};
    return root;
  } catch (const SceneError& error) {
    // An error from a nested load passes through here once per outer file; the innermost requester
    // is already named, so the outer ones add nothing.
    if (requestedBy.empty() || error.problem().find("(asked for by ") != std::string::npos) throw;
    throw SceneError(error.file(), error.objectPath(), error.field(), error.problem() + " (asked for by " + requestedBy + ")");
  }
}

GameObject* PrefabLibrary::TemplateFor(const std::string& path, const std::string& requestedBy,
                                       const std::string& requestingFile) {
  try {
    return Load(path, Use::Reference, requestedBy, requestingFile);
  } catch (const SceneError& error) {
    throw ContentError(error.what());
  }
}

void PrefabLibrary::Clear() {
  for (auto& [path, built] : templates_)
    if (GameObject* object = built.root.get()) world_.DestroyImmediate(object);
  templates_.clear();
  readAhead_.clear();
}

// A document for a path already built is dropped, since Load would return the template first; of
// two for one path, the later wins.
void PrefabLibrary::AdoptDocuments(std::vector<SceneDocument> documents) {
  for (SceneDocument& document : documents)
    if (!Find(document.path)) readAhead_.insert_or_assign(document.path, std::move(document));
}

}  // namespace engine
