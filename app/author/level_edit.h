#pragma once
// One edit of a level or prefab file by the authoring tool: the file is built into a World of its
// own, an operation runs on one of its objects, and the objects are written back in the file's
// own form (a scene file's root list, or a prefab file's single root).
//
// No lifecycle callback runs while the file is open: the objects are built, edited and written
// inside one World::LifecycleBatch and freed before it closes, so components that would act at
// Awake or OnEnable in a game (finding collaborators, reading save data) stay still.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene_json.h"

namespace author {

class LevelEdit {
 public:
  // Reads and builds `file`. Throws engine::SceneError for a missing or malformed file.
  explicit LevelEdit(const std::filesystem::path& file);
  ~LevelEdit();
  LevelEdit(const LevelEdit&) = delete;
  LevelEdit& operator=(const LevelEdit&) = delete;

  // The object at `path` (names from a root, "Level/Row"); throws std::runtime_error naming the
  // path and the file when there is none.
  engine::GameObject& Object(const std::string& path) const;
  // Sets the fields (each "field=value") on the component of `objectPath` that owns
  // `operation`, then runs the operation. Throws std::runtime_error (AuthoringError among them)
  // naming the object and, where one is to blame, the field.
  void Run(const std::string& objectPath, const std::string& operation, const std::vector<std::string>& assignments);

  // The document as it now is, in the file's form, without fields that hold their defaults.
  engine::SceneJson Document() const;
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  bool prefabForm_ = false;
  engine::World world_;
  std::optional<engine::World::LifecycleBatch> batch_;
  std::vector<engine::Handle<engine::GameObject>> roots_;
};

}  // namespace author
