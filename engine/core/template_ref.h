#pragma once
// A reference to a template (a prefab file's root) that is built when first asked for, not when
// the file naming it is read. A list of alternatives (one level template per level, one figure
// per model) then costs only the entries that are used: the rest are never read or built.
//
// Set either from a scene file (a path and the TemplateSource that builds it) or to a template
// already built (tests, code). True when set, whether or not built yet; get(), * and -> build on
// first use and throw what the source throws for a bad file (the prefab library: a ContentError,
// which stops the game, naming the file and the object that asked for it). Copies share the
// source, which hands out one template per path.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace engine {

// Builds templates by path (the World's prefab library). Lives as long as the World.
class TemplateSource {
 public:
  virtual ~TemplateSource() = default;
  // The template of `path`, built now unless built already. `requestedBy` names the file and
  // object that asked and `requestingFile` the file, for messages.
  virtual GameObject* TemplateFor(const std::string& path, const std::string& requestedBy,
                                  const std::string& requestingFile) = 0;
};

class TemplateRef {
 public:
  TemplateRef() = default;
  TemplateRef(GameObject* built) : built_(built) {}  // NOLINT: a built template stands for itself
  TemplateRef(ObjectRef built) : built_(built) {}    // NOLINT
  TemplateRef(TemplateSource& source, std::string path, std::string requestedBy, std::string requestingFile)
      : source_(&source),
        path_(std::move(path)),
        requestedBy_(std::move(requestedBy)),
        requestingFile_(std::move(requestingFile)) {}

  // Builds the template on first use; null when unset (or the built template was destroyed).
  GameObject* get() const {
    if (!built_ && source_ && !path_.empty()) built_ = source_->TemplateFor(path_, requestedBy_, requestingFile_);
    return built_.get();
  }
  GameObject& operator*() const { return *get(); }
  GameObject* operator->() const { return get(); }
  operator GameObject*() const { return get(); }  // NOLINT: reads like the handle it stands for
  explicit operator bool() const { return (source_ && !path_.empty()) || built_; }

  // The file the template comes from ("" when set to a built object).
  const std::string& path() const { return path_; }
  // The template if it is built already (building nothing), else null.
  GameObject* built() const { return built_.get(); }

 private:
  TemplateSource* source_ = nullptr;
  std::string path_;
  std::string requestedBy_;
  std::string requestingFile_;
  mutable ObjectRef built_;
};

}  // namespace engine
