#pragma once
// The one error every mesh reader and writer raises: a one-line message naming the file and what
// is wrong with it (or why it cannot be written).

#include <stdexcept>

namespace engine {

class MeshFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
