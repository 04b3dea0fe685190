#pragma once
// The roller variant's runner: always moving forward along +z at `playerSpeed`, steered by
// "Mouse X" (read with or without a touch), falling under `gravityValue`, x clamped to
// [-xLimit, xLimit]. It has no start gate and no level logic. Every item tagged "Rollable" whose
// trigger it enters is sliced by the blade's plane: the plane through a point two units behind the
// blade with the blade's world up axis as its normal.
//
// The runner should stand on a layer of its own: it stops colliding with the roller layer, so it
// runs through the halves it leaves while they still lie on the track. The cut pieces go to the
// roller layer (12) as loose bodies with convex colliders; `pieceImpulse`
// (0 keeps them where the slicing service leaves them) knocks them apart along the plane normal.
// Units: world units and seconds of scaled time.

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

#include <glm/glm.hpp>

namespace engine {
class CharacterController;
class Collider;
class Material;
}  // namespace engine
namespace presentation {
class AudioManager;
}
namespace slicing {
class MouseSlice;
}

namespace runner {

class MoveForards : public engine::Component {
 public:
  float playerSpeed = 5.0f;
  float swipeSpeed = 5.0f;
  static constexpr float gravityValue = -9.81f;
  engine::ObjectRef path;   // the track: its local x scale is the width
  engine::ObjectRef blade;  // its position and up axis define the cut
  engine::AssetRef<engine::Material> rollableMat;  // for RollableObjects' replacement cut
  float pieceImpulse = 0.0f;  // impulse along the plane normal for each cut piece

  glm::vec3 move{0.0f};
  float x = 0.0f;
  float xLimit = 0.0f;  // 0.375 x the track's local x scale
  glm::vec3 playerVelocity{0.0f};
  bool groundedPlayer = false;
  int cuts = 0;  // rollables sliced so far

  engine::Handle<engine::CharacterController> controller;
  engine::Handle<slicing::MouseSlice> mouseSlice;
  engine::Handle<presentation::AudioManager> am;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // The cut plane for the blade where it is now: a point two units behind it and its up axis.
  glm::vec3 CutPoint() const;
  glm::vec3 CutNormal() const;
};

}  // namespace runner
