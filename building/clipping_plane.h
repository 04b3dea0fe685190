#pragma once
// Drives the clip shader of the level's model. The driver's own object defines the plane: its
// world position is a point of the plane and its world up axis the normal. Every material in
// `mats` receives "_Plane" = (n, -(n . p)) and "_CheckBelowHeight" (the driver's world y; 0.01
// higher when set by ActivatePlane). After ActivatePlane the plane follows the driver every frame
// for 2 s of real time, while the second leg is stacked, and while `updateConstantly` is set;
// otherwise the materials are left untouched.
//
// `mats` holds the material instances of the current model only: ActivatePlane empties it before
// taking the new model's, so the list does not grow level after level and never points at the
// materials of a destroyed model.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine {
class Material;
class Shader;
}  // namespace engine

namespace building {

class ClippingPlane : public engine::Component {
 public:
  engine::AssetRef<engine::Shader> clippingShader;
  engine::ObjectRef target;  // root of the model; set before each ActivatePlane
  std::vector<std::shared_ptr<engine::Material>> mats;  // materials that receive the plane
  bool planeActive = false;
  bool secondLegStarted = false;
  bool updateConstantly = false;

  void Update() override;

  // Gives the clip shader to every active renderer's materials under `target` and hands them the
  // plane; the plane then follows the driver for 2 s of real time.
  void ActivatePlane();
  void DeActivatePlane();
  void SetConstantUpdate(bool value);
  void SetSecondLegStarted();
  // Waits 2 s of real (unscaled) time, then sets `updateConstantly` to `value`.
  engine::Routine SetConstantUpdateDelay(bool value);

  // (n.x, n.y, n.z, d) of the driver's plane, in world space.
  glm::vec4 CurrentPlane() const;

 private:
  void SendPlane(float checkBelowHeight);
};

}  // namespace building
