#pragma once
// Where a program finds its content folder when not told: beside the executable, as an installed
// program would. An installed layout has PREFIX/bin/PROGRAM and PREFIX/share/slicerun/content; the
// build tree has build/bin/PROGRAM (and build/tests/, build/bench/) with build/content, a link to
// the source tree's content/ made when CMake configures. A folder holding the program and content/
// side by side works too.

#include <string>
#include <vector>

namespace engine {

// The folders looked at, in order, for the running executable.
std::vector<std::string> ContentDirectoryCandidates();
// The first candidate that is a folder, or "" when none is.
std::string FindContentDirectory();

}  // namespace engine
