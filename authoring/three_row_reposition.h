#pragma once
// A three-lane block of collectables: direct children named "Left", "Centre" and "Right" are
// the lanes, each a row of items. Reposition makes every item of a lane a build item (tag
// "CollectableBuild", build material) or, with the lane's destroy flag, a destroy item (tag
// "CollectableDestroy", destroy material) — tag and material go to the first object at or below
// the item that has a renderer — and then spaces each lane like a row (see row_spacing.h) with its
// own count and the common gap. A layout operation for level making.
//
// The lanes and the two materials are found by the operation itself and kept in the fields.

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"

namespace authoring {

class ThreeRowReposition : public engine::Component {
 public:
  int leftCount = 0;
  int centreCount = 0;
  int rightCount = 0;
  bool leftDestroy = false;
  bool centreDestroy = false;
  bool rightDestroy = false;
  float gap = 2.0f;  // world units

  // Filled by Reposition.
  engine::ObjectRef left;
  engine::ObjectRef centre;
  engine::ObjectRef right;
  engine::AssetRef<engine::Material> buildMat;
  engine::AssetRef<engine::Material> destroyMat;

  // Throws AuthoringError naming the lane that is missing or the item without a renderer; the
  // lanes handled before it keep their changes.
  void Reposition();

 private:
  void ColourLane(const engine::ObjectRef& lane, const char* laneName, bool destroy);
};

}  // namespace authoring
