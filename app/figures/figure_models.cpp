/*
 * Ties each figure's name and model file to the function that builds its mesh; the table holds
 * only the function pointers, so listing the figures builds no mesh.
 */
#include "app/figures/figure_models.h"

namespace figures {

// Filled on the first call; the reference stays valid until static objects are destroyed.
const std::vector<Figure>& AllFigures() {
  // Alternating things and animals, so that consecutive levels look different.
  static const std::vector<Figure> figures = {
      {"Robot", "robot.gltf", &Robot},
      {"Penguin", "penguin.gltf", &Penguin},
      {"Rocket", "rocket.gltf", &Rocket},
      {"Cat", "cat.gltf", &Cat},
      {"Castle Tower", "castle_tower.gltf", &CastleTower},
      {"Giraffe", "giraffe.gltf", &Giraffe},
      {"Snowman", "snowman.gltf", &Snowman},
      {"Duck", "duck.gltf", &Duck},
      {"Christmas Tree", "christmas_tree.gltf", &ChristmasTree},
      {"Lighthouse", "lighthouse.gltf", &Lighthouse},
  };
  return figures;
}

}  // namespace figures
