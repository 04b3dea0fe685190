#pragma once
// Small helpers shared by the slicing tests.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "slicing/cutter_log.h"
#include "slicing/temp_mesh.h"

namespace slicing::testing {

// Records the cutter's log lines while it lives.
class LogRecorder {
 public:
  LogRecorder() {
    previous_ = SetLogSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~LogRecorder() { SetLogSink(std::move(previous_)); }
  std::vector<std::string> lines;

 private:
  LogSink previous_;
};

// Signed volume by the divergence theorem over the triangles.
inline double Volume(const TempMesh& m) {
  double volume = 0;
  for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    const glm::dvec3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
    volume += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return volume;
}

inline double SumOfAreas(const TempMesh& m) {
  double total = 0;
  for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) total += m.GetTriangleArea(static_cast<int>(i));
  return total;
}

}  // namespace slicing::testing
