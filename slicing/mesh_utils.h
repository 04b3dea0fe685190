#pragma once
// Puts the cut segments in chain order. A segment list holds consecutive point pairs (start at an
// even index, end at the following odd one); a segment is named by the index of its start point.

#include <span>

#include <glm/glm.hpp>

#include "slicing/pod_list.h"

namespace slicing {

struct MeshUtils {
  // Storage ReorderList works in (the start points, coordinate by coordinate); the cutter keeps one
  // so that ordering allocates nothing once warm.
  struct Scratch {
    PodList<float> x, y, z;
  };

  // Rearranges the segments in place so that each one starts where the previous one ends, forming
  // closed chains one after another: for each segment, the first later one that starts at the
  // same point as it ends is brought directly behind it; a chain is closed when the end of the
  // segment behind the current one is the same point as the chain's first start. Quadratic in the
  // number of segments. When the last chain does not close (an open outline, a single segment) it
  // logs "Huh?" once and stops, leaving the rest in its current order.
  static void ReorderList(std::span<glm::vec3> pairs);
  static void ReorderList(std::span<glm::vec3> pairs, Scratch& scratch);
  // Swaps the two points at pos1, pos1+1 with the two at pos2, pos2+1; nothing when pos1 == pos2.
  static void SwitchPairs(std::span<glm::vec3> pairs, int pos1, int pos2);
};

}  // namespace slicing
