#pragma once
// The figures the player builds slice by slice on the pole, made from primitive shapes merged
// into one vertex-coloured mesh each (the builder measures and clips one renderer).
//
// Every figure stands with its lowest point at y = 0, is centred on x = 0 and z = 0, shows its
// face (or for the long animals its side) towards -z, the camera behind the runner, and is
// 2.0 to 2.5 units tall, so that every level's figure rises at about the same pace.

#include <string>
#include <vector>

#include "engine/mesh/mesh.h"

namespace figures {

struct Figure {
  std::string name;  // the template's name, shown when the figure is finished ("Robot")
  std::string file;  // under content/characters/; the prefab is prefabs/characters/<stem>.json
  engine::Mesh (*make)();
};

// Things (figure_things.cpp).
engine::Mesh Robot();
engine::Mesh Snowman();
engine::Mesh Rocket();
engine::Mesh ChristmasTree();
engine::Mesh CastleTower();
engine::Mesh Lighthouse();
// Animals (figure_animals.cpp).
engine::Mesh Penguin();
engine::Mesh Cat();
engine::Mesh Giraffe();
engine::Mesh Duck();

// Every figure, in the order the levels use them.
const std::vector<Figure>& AllFigures();

}  // namespace figures
