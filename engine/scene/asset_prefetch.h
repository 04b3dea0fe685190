#pragma once
// Before a scene is built: the asset files its objects refer to ({"asset": "meshes/cube.gltf"}),
// directly or through the prefabs they use at any depth ({"prefab": "prefabs/pole.json"}), are
// handed to Assets::Prefetch, which loads the ones that may load on any thread (meshes) side by
// side. The building then finds them loaded. Prefab files are only scanned as text here; a
// file that cannot be read is skipped (the building reports it).

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/scene_file.h"

namespace engine {

// The (component type, field) pairs whose prefabs are templates built on first use
// (TemplateRef fields): those prefabs are neither read ahead nor their assets loaded ahead, as a
// run uses few of them; the first use reads them. Taken from the registry on the calling thread.
using TemplateFields = std::set<std::pair<std::string, std::string>, std::less<>>;
TemplateFields FindTemplateFields();

void PrefetchSceneAssets(const SceneDocument& document);
// The files a scene refers to, found as PrefetchSceneAssets finds them, for a load prepared off
// the main thread: reads files only, touches no World and no cache.
struct SceneFiles {
  std::vector<std::string> assets;   // asset paths, with repeats
  std::vector<std::string> prefabs;  // the prefab files that could be read, each once
  // Asset paths that only templates built on first use name (with repeats): not loaded ahead,
  // but a window may make their shaders ready.
  std::vector<std::string> laterAssets;
  // Left by FindSceneFilesLoadedAhead for FindLaterAssets: the templates still to scan and the
  // prefab files seen so far.
  std::vector<std::string> laterPrefabs;
  std::set<std::string> scanned;
};
SceneFiles FindSceneFiles(const SceneDocument& document, const TemplateFields& templateFields);
// FindSceneFiles in two steps, so that a preparation can begin loading what is loaded ahead
// while the templates are scanned: the first fills `assets` and `prefabs`, the second
// `laterAssets`. Together they find what FindSceneFiles finds, in the same order.
SceneFiles FindSceneFilesLoadedAhead(const SceneDocument& document, const TemplateFields& templateFields);
void FindLaterAssets(SceneFiles& files);

}  // namespace engine
