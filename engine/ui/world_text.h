#pragma once
// Draws the Text on the same object in the 3D world, at the object's position, over the 3D view
// (labels on the multiplier platforms). The text lies in the object's local x-y plane, read from
// behind the object (looking along its forward axis, as a camera behind it does), or, with
// faceCamera, turned to face the main camera. One reference pixel of the Text's font size is
// `unitsPerPixel` world units, times the object's scale: a fontSize of 100 at 0.01 is one unit
// tall. A RectTransform on the object gives the box the text is wrapped and aligned in; without
// one the text is centred on the object and does not wrap.

#include "engine/core/component.h"

namespace engine {

class WorldText : public Component {
 public:
  bool faceCamera = false;
  float unitsPerPixel = 0.01f;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
