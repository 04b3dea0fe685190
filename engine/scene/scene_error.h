#pragma once
// The one error that scene and prefab files raise: a missing or malformed file, an unknown
// component type or field, a value of the wrong type, a reference to nothing. The message names
// the file, the object (its path of names inside the file, "Level/Row 2/Cube") and the field
// ("Spinner.speed", "Spinner.targets[1]", "position"), each part only when it applies.

#include <stdexcept>
#include <string>

namespace engine {

class SceneError : public std::runtime_error {
 public:
  SceneError(std::string file, std::string objectPath, std::string field, std::string problem);

  const std::string& file() const { return file_; }
  const std::string& objectPath() const { return objectPath_; }
  const std::string& field() const { return field_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  std::string objectPath_;
  std::string field_;
  std::string problem_;
};

}  // namespace engine
