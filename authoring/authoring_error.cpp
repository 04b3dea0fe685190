/*
 * Builds the text of a layout failure and the slash-separated object path it quotes, so the
 * message tells which object, and which field if given, is to blame.
 */
#include "authoring/authoring_error.h"

#include "engine/core/game_object.h"

namespace authoring {
namespace {
std::string Compose(const std::string& objectPath, const std::string& field, const std::string& problem) {
  std::string message = "object '" + objectPath + "'";
  if (!field.empty()) message += ", field '" + field + "'";
  return message + ": " + problem;
}
}  // namespace

// The base class is initialised first, so Compose reads both strings before they are moved into
// the members.
AuthoringError::AuthoringError(std::string objectPath, std::string field, const std::string& problem)
    : std::runtime_error(Compose(objectPath, field, problem)), objectPath_(std::move(objectPath)), field_(std::move(field)) {}

std::string ObjectPath(const engine::GameObject& object) {
  std::string path = object.name();
  for (const engine::Transform* parent = object.transform().parent(); parent; parent = parent->parent())
    path = parent->gameObject().name() + "/" + path;
  return path;
}

}  // namespace authoring
