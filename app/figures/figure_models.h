#pragma once
// The figures the player builds slice by slice on the pole, made from primitive shapes merged
// into one vertex-coloured mesh each (the builder measures and clips one renderer).
//
// Every figure stands with its lowest point at y = 0, is centred on x = 0 and z = 0, faces -z
// (towards the camera behind the runner) and is about 2.2 units tall.

#include <string>
#include <vector>

#include "engine/mesh/mesh.h"

namespace figures {

struct Figure {
  std::string name;  // the template's name, shown when the figure is finished ("Robot")
  std::string file;  // under content/characters/
  engine::Mesh (*make)();
};

engine::Mesh Robot();
engine::Mesh Snowman();
engine::Mesh Penguin();

// Every figure, in the order the levels use them.
const std::vector<Figure>& AllFigures();

}  // namespace figures
