#pragma once
// Conversion between registered component fields and their JSON form in scene files (the forms
// are listed in scene_file.h). Knows nothing of files or object paths: a bad value raises
// FieldProblem, which the reader turns into a SceneError with the file, object and field.

#include <stdexcept>
#include <string>

#include "engine/scene/scene_json.h"

#include "engine/core/type_registry.h"

namespace engine::scenefile {

// What is wrong with one value; `element` is the list index of the bad element, or -1.
class FieldProblem : public std::runtime_error {
 public:
  explicit FieldProblem(const std::string& problem, int element = -1) : std::runtime_error(problem), element(element) {}
  int element;
};

// Where the reader finds referenced objects.
class ReferenceSource {
 public:
  virtual ~ReferenceSource() = default;
  // The object with this id in the file being read, or null.
  virtual GameObject* ObjectById(const std::string& id) = 0;
  // The template root of a prefab file (throws SceneError when the file is bad).
  virtual GameObject* Prefab(const std::string& path) = 0;
  // A prefab file's template for a field that builds it on first use; built now unless the
  // source can build later.
  virtual TemplateRef PrefabOnFirstUse(const std::string& path) { return TemplateRef(Prefab(path)); }
};

// How the writer names referenced objects: {"ref": id} or {"prefab": path}; throws FieldProblem
// when the object cannot be named from the file being written.
class ReferenceNamer {
 public:
  virtual ~ReferenceNamer() = default;
  virtual SceneJson NameObject(const GameObject& target) = 0;
};

// Sets `field` of `component` from `value`. Throws FieldProblem (and SceneError from prefab loads).
void ReadField(const FieldInfo& field, Component& component, const SceneJson& value, ReferenceSource& references);
// The JSON form of `field` of `component`.
SceneJson WriteField(const FieldInfo& field, Component& component, ReferenceNamer& names);

// A JSON number as a float; FieldProblem naming `expected` for a non-number or one beyond the
// float range.
float ReadNumber(const SceneJson& value, const char* expected);
// A float as the shortest decimal that reads back to the same float (files stay readable).
SceneJson FloatJson(float value);
// A short rendering of a JSON value for messages.
std::string Describe(const SceneJson& value);

}  // namespace engine::scenefile
