#pragma once
// The error a layout operation raises when the object it works on does not have the shape it
// needs (a missing lane, segment or cylinder, a child number beyond the children, a value that
// would make a cylinder of no length). The message names the object (its path of names from the
// root) and, where one is to blame, the field; objects handled before the failing one keep their
// changes, as the operations work child by child.

#include <stdexcept>
#include <string>

namespace engine {
class GameObject;
}

namespace authoring {

class AuthoringError : public std::runtime_error {
 public:
  AuthoringError(std::string objectPath, std::string field, const std::string& problem);

  const std::string& objectPath() const { return objectPath_; }
  const std::string& field() const { return field_; }

 private:
  std::string objectPath_;
  std::string field_;
};

// "Level/Row/Cylinder (2)": the names from the root down to `object`.
std::string ObjectPath(const engine::GameObject& object);

}  // namespace authoring
