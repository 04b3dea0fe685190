#pragma once
// The component on each rollable item. At creation it records the world x of the item's left and
// right faces (its render bounds). `CutObject` is a replacement-style cut: the item is hidden and
// two primitive cylinders "Left" and "Right" (made with the runner's `rollableMat`) take its place,
// split at the cut x, optionally knocked apart by `force`. Nothing in the game calls it; the
// runner's blade slices rollables by real mesh cutting instead.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}
namespace presentation {
class AudioManager;
}

namespace runner {

class MoveForards;

class RollableObjects : public engine::Component {
 public:
  bool push = false;
  float force = 0.0f;
  float leftX = 0.0f;   // world x of the left face of the render bounds
  float rightX = 0.0f;  // world x of the right face

  engine::Handle<MoveForards> moveForards;
  engine::Handle<presentation::AudioManager> am;

  void Awake() override;
  void Start() override;

  // `cutX` is a world x position. Returns nothing; the cylinders are children of nothing.
  void CutObject(float cutX);

 private:
  engine::GameObject* MakeHalf(const char* name, float centreX, float length);
};

}  // namespace runner
