#include "slicing/mesh_utils.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "slicing/cutter_log.h"
#include "slicing/vector_rules.h"

namespace slicing {

void MeshUtils::SwitchPairs(std::span<glm::vec3> pairs, int pos1, int pos2) {
  if (pos1 == pos2) return;
  std::swap(pairs[pos1], pairs[pos2]);
  std::swap(pairs[pos1 + 1], pairs[pos2 + 1]);
}

void MeshUtils::ReorderList(std::span<glm::vec3> pairs) {
  const int count = static_cast<int>(pairs.size());
  if (count == 0) return;
  if (count % 2 != 0)
    throw std::out_of_range("Index was outside the bounds of the array: a segment list of " + std::to_string(count) +
                            " points");
  glm::vec3* p = pairs.data();
  int s = 0;
  int i = 0;
  while (true) {
    // The first later segment that starts where segment i ends comes directly behind it.
    const glm::vec3 end = p[i + 1];
    for (int j = i + 2; j < count; j += 2) {
      if (SamePoint(p[j], end)) {
        SwitchPairs(pairs, i + 2, j);
        break;
      }
    }
    if (!(i + 3 < count)) {
      Log("Huh?");
      return;
    }
    if (SamePoint(p[i + 3], p[s])) {  // the chain that started at s is closed
      s = i + 4;
      i = s;
    } else {
      i += 2;
    }
    if (!(i < count)) return;
  }
}

}  // namespace slicing
