#pragma once
// OBJ texts of test shapes whose faces have many corners, for the loaders and the slice tool.

#include <cmath>
#include <numbers>
#include <string>

namespace testsupport {

// A closed cylinder of radius 1 from y = -1 to 1 whose caps are single faces of `corners` corners.
inline std::string CylinderWithPolygonCaps(int corners) {
  std::string text;
  for (int ring = 0; ring < 2; ++ring)
    for (int k = 0; k < corners; ++k) {
      const double angle = 2.0 * std::numbers::pi * k / corners;
      text += "v " + std::to_string(std::cos(angle)) + (ring == 0 ? " -1 " : " 1 ") + std::to_string(std::sin(angle)) + "\n";
    }
  for (int k = 0; k < corners; ++k) {
    const int a = k + 1, b = (k + 1) % corners + 1;
    text += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(b + corners) + " " +
            std::to_string(a + corners) + "\n";
  }
  std::string bottom = "f", top = "f";
  for (int k = corners; k >= 1; --k) bottom.append(1, ' ').append(std::to_string(k));
  for (int k = 1; k <= corners; ++k) top.append(1, ' ').append(std::to_string(k + corners));
  return text + bottom + "\n" + top + "\n";
}

}  // namespace testsupport
