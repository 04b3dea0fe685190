#include "slicing/mesh_utils.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "slicing/cutter_log.h"
#include "slicing/vector_rules.h"

namespace slicing {

void MeshUtils::SwitchPairs(std::span<glm::vec3> pairs, int pos1, int pos2) {
  if (pos1 == pos2) return;
  std::swap(pairs[pos1], pairs[pos2]);
  std::swap(pairs[pos1 + 1], pairs[pos2 + 1]);
}

void MeshUtils::ReorderList(std::span<glm::vec3> pairs) {
  Scratch scratch;
  ReorderList(pairs, scratch);
}

namespace {
// The first segment q in [from, count) whose start is the same point as e, or count. The start
// points are kept coordinate by coordinate so that four are compared at once; each lane computes
// exactly what SamePoint computes.
int FindStart(const float* x, const float* y, const float* z, int from, int count, const glm::vec3& e) {
  int q = from;
#if defined(__SSE2__)
  const __m128 ex = _mm_set1_ps(e.x), ey = _mm_set1_ps(e.y), ez = _mm_set1_ps(e.z);
  const __m128 limit = _mm_set1_ps(kSamePointSqr);
  // The lists have three more starts that are not a number and match nothing: no group needs a
  // scalar tail.
  for (; q < count; q += 4) {
    const __m128 dx = _mm_sub_ps(_mm_loadu_ps(x + q), ex);
    const __m128 dy = _mm_sub_ps(_mm_loadu_ps(y + q), ey);
    const __m128 dz = _mm_sub_ps(_mm_loadu_ps(z + q), ez);
    const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    const int mask = _mm_movemask_ps(_mm_cmplt_ps(d2, limit));
    if (mask != 0) return q + __builtin_ctz(static_cast<unsigned>(mask));
  }
  return count;
#else
  for (; q < count; ++q) {
    if (SamePoint(glm::vec3(x[q], y[q], z[q]), e)) return q;
  }
  return count;
#endif
}
}  // namespace

void MeshUtils::ReorderList(std::span<glm::vec3> pairs, Scratch& scratch) {
  const int count = static_cast<int>(pairs.size());
  if (count == 0) return;
  if (count % 2 != 0)
    throw std::out_of_range("Index was outside the bounds of the array: a segment list of " + std::to_string(count) +
                            " points");
  const int segments = count / 2;
  glm::vec3* p = pairs.data();
  const auto padded = static_cast<std::size_t>(segments) + 3;  // a group of four from any segment on
  scratch.x.ResizeUninitialized(padded);
  scratch.y.ResizeUninitialized(padded);
  scratch.z.ResizeUninitialized(padded);
  float* const x = scratch.x.data();
  float* const y = scratch.y.data();
  float* const z = scratch.z.data();
  for (int q = 0; q < segments; ++q) {
    x[q] = p[2 * q].x;
    y[q] = p[2 * q].y;
    z[q] = p[2 * q].z;
  }
  for (auto q = static_cast<std::size_t>(segments); q < padded; ++q)
    x[q] = y[q] = z[q] = std::numeric_limits<float>::quiet_NaN();

  int s = 0;
  int i = 0;
  while (true) {
    // The first later segment that starts where segment i ends comes directly behind it.
    const int found = FindStart(x, y, z, i / 2 + 1, segments, p[i + 1]);
    if (found < segments) {
      const int j = 2 * found, behind = i / 2 + 1;
      if (found != behind) {
        // SwitchPairs(pairs, i + 2, j), as two 24-byte copies through a temporary.
        glm::vec3 held[2];
        std::memcpy(held, p + i + 2, sizeof held);
        std::memcpy(p + i + 2, p + j, sizeof held);
        std::memcpy(p + j, held, sizeof held);
        std::swap(x[behind], x[found]);
        std::swap(y[behind], y[found]);
        std::swap(z[behind], z[found]);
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
