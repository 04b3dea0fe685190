#pragma once
// Ends the track where the level's multiplier zone begins, anew at every level start: each object
// in `parts` (the track and the rails laid along it; root objects with a mesh and a collider one
// unit long in z) is stretched along z to run from `startZ` to the first unit of the zone. The
// zone's units then lie on nothing but their own platforms, so their colours and labels show, and
// a level of any length gets a track that reaches its zone.
//
// Reads the zone's start from the scene's MultiplierGenerator (`distance`) in its level-started
// handler, so the fitter must be enabled after the generator (listed after it in the scene).
// Units: world units.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace flow {
class GameManager;
}

namespace building {

class MultiplierGenerator;

class TrackFitter : public engine::Component {
 public:
  std::vector<engine::ObjectRef> parts;  // set in the scene
  float startZ = -10.0f;                 // world z where the track begins, set in the scene

  engine::Handle<MultiplierGenerator> generator;
  engine::Handle<flow::GameManager> gameManager;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnLevelStart();
  // Stretches every part to run from startZ to `endZ` (world z); an end at or before the start
  // is refused with std::runtime_error.
  void Fit(float endZ);
};

}  // namespace building
