/*
 * Builds the exception's text from the file, object and field that apply, then keeps the four
 * parts for callers to read separately.
 */
#include "engine/scene/scene_error.h"

namespace engine {
namespace {
std::string Compose(const std::string& file, const std::string& objectPath, const std::string& field,
                    const std::string& problem) {
  std::string message = file.empty() ? std::string("scene data") : file;
  if (!objectPath.empty()) message += ", object '" + objectPath + "'";
  if (!field.empty()) message += ", field '" + field + "'";
  return message + ": " + problem;
}
}  // namespace

// The base class is initialised first, so Compose reads the strings before the members move them
// away.
SceneError::SceneError(std::string file, std::string objectPath, std::string field, std::string problem)
    : std::runtime_error(Compose(file, objectPath, field, problem)),
      file_(std::move(file)),
      objectPath_(std::move(objectPath)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

}  // namespace engine
