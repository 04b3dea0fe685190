#pragma once
// Removes a loose object (a cut piece, or something a piece knocked loose): once no camera sees
// its renderer any longer, and in any case at the next level start. While it lives, a body it
// meets through a trigger volume is knocked loose too: made physics-driven and solid, moved to
// the loose-pieces layer (4) and given this component, unless it is tagged "Obstacle",
// "Platform", "FallBottom", "FirstMul", "LastMul" or "UpdateConstantly", is already on layer 4,
// or has no rigid body.
//
// Visibility comes from the render system's reports for the renderer on the same object
// (OnBecameInvisible, in the render step). An object that no camera sees two frames after the
// component arrived is removed then, since it would never report leaving.

#include <cstddef>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace items {
class LevelEvents;
}

namespace presentation {

class DestroyOffCamera : public engine::Component {
 public:
  engine::Handle<items::LevelEvents> gm;  // the game controller

  // Loose objects alive now (components that woke and are not yet destroyed), over every world.
  static std::size_t aliveCount() { return aliveCount_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnBecameInvisible() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void OnLevelStarted();
  bool SeenNow() const;

  static std::size_t aliveCount_;
  long long awakeFrame_ = 0;
  bool firstLookPending_ = true;
};

}  // namespace presentation
