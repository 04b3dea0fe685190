#pragma once
// Puts the cut segments in chain order. A segment list holds consecutive point pairs (start at an
// even index, end at the following odd one); a segment is named by the index of its start point.

#include <span>

#include <glm/glm.hpp>

namespace slicing {

struct MeshUtils {
  // Rearranges the segments in place so that each one starts where the previous one ends, forming
  // closed chains one after another. Quadratic in the number of segments. When the last chain does
  // not close (an open outline, a single segment) it logs "Huh?" once and stops, leaving the rest
  // in its current order.
  static void ReorderList(std::span<glm::vec3> pairs);
  // Swaps the two points at pos1, pos1+1 with the two at pos2, pos2+1; nothing when pos1 == pos2.
  static void SwitchPairs(std::span<glm::vec3> pairs, int pos1, int pos2);
};

}  // namespace slicing
