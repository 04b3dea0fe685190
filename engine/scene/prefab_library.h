#pragma once
// The prefab templates of one World, by file path. A prefab file is read and built once, as a
// template (World::CreateTemplate: outside every scene, no callbacks); later requests get the
// same template. Templates live until the World ends; scene unloads keep them.

#include <map>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/template_ref.h"
#include "engine/core/world.h"
#include "engine/scene/scene_file.h"

namespace engine {

class PrefabLibrary : public WorldSystem, public TemplateSource {
 public:
  // Registers the scene module's types (templates carry a PrefabInstance, which copies need).
  explicit PrefabLibrary(World& world);

  // How a file uses a prefab: a copy of it (an instance entry) or a reference to the template (a
  // field). A prefab may refer to itself through a field, but may not contain a copy of itself.
  enum class Use { Instance, Reference };

  // The template root of the prefab file at `path`, built on first use. Throws SceneError for a
  // bad file and for a prefab that contains itself; `requestedBy` (file and object asking) is
  // added to the message.
  // `requestingFile` is the file that asked, first in the chains that messages name.
  GameObject* Load(const std::string& path, Use use = Use::Reference, const std::string& requestedBy = "",
                   const std::string& requestingFile = "");
  // Load for a TemplateRef's first use, which comes in a component callback: a bad file is thrown
  // as a ContentError with the SceneError's message, so that it stops the game as it would have
  // stopped the scene's load.
  GameObject* TemplateFor(const std::string& path, const std::string& requestedBy, const std::string& requestingFile) override;
  // The template if it is built already, else null.
  GameObject* Find(const std::string& path) const;

  // How big a built template is: its objects (the root and every descendant) and how many levels
  // its hierarchy has (1 for a lone root). Copies of it build as many objects and levels.
  struct TemplateSize {
    std::size_t objects = 0;
    std::size_t levels = 0;
  };
  TemplateSize SizeOf(const std::string& path) const;
  // True while a prefab file is being built (a file's prefabs load while it builds).
  bool building() const { return !loading_.empty(); }
  // The file that asked for the outermost prefab being built, the prefab files being built,
  // outermost first, then `last`: "scenes/a.json -> prefabs/b.json -> prefabs/c.json".
  std::string ChainTo(const std::string& last) const;
  // Frees every template and document read ahead (tools that reload files from disk).
  void Clear();
  // Parsed prefab files, read ahead off the main thread (a scene prepared during a splash): the
  // first Load of each path builds from its document instead of reading the file.
  void AdoptDocuments(std::vector<SceneDocument> documents);

 private:
  World& world_;
  struct Built {
    Handle<GameObject> root;
    TemplateSize size;
  };
  std::map<std::string, Built, std::less<>> templates_;
  struct InProgress {
    std::string path;
    Handle<GameObject> root;  // set as soon as the root exists
  };
  std::vector<InProgress> loading_;  // files being built, outermost first
  std::string chainStart_;           // the file that asked for loading_'s first
  std::map<std::string, SceneDocument, std::less<>> readAhead_;  // by path, each used once
};

}  // namespace engine
