#pragma once
// Geometric failures of the cutter. They carry the documented messages and end the one cut; the
// cutter catches none of them and leaves its result meshes as far as they got.

#include <stdexcept>
#include <string>

namespace slicing {

class SliceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kErrWrongDirection = "Line-Plane intersect in wrong direction";
inline constexpr const char* kErrOutsideLine = "Intersect outside of line";
inline constexpr const char* kErrNoPairs = "Error: if added pairs is empty, we should have returned false earlier";
inline constexpr const char* kErrNoFirstVertex =
    "Error: Either the mesh has no vertices or GetFirstVertex was called before SliceMesh.";
// Our own, for outlines that reduce to fewer than two corners (the strip would index outside the
// corner list).
inline constexpr const char* kErrTooFewCorners = "Error: the cut outline has fewer than two corners, no cap can be built";

}  // namespace slicing
