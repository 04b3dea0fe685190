#pragma once
// A collection of row tools for a parent whose children are collectables (or two-colour
// cylinders, multi_color_cylinder.h). All are layout operations for level making; positions are
// world positions, forward is world +z and right is world +x; children are taken in order.
//
// - JustReoposChildren: child i at P + i*gap*forward (P: this object's position).
// - JustCurveChildren: child i at P + startX*right + i*(gap*forward + curveXGap*right).
// - DoForAllChildren: every child becomes a destroy item: the first renderer at or below it gets
//   `mat` and the tag "CollectableDestroy"; the child itself is tagged "Untagged".
// - DestroyAllChildren: deletes every child at once.
// - SetMultiColor: a build window of width `multiGap` that moves by `step` from cylinder to
//   cylinder over the children `fromChild` .. `toChild` (1-based); at the first window that
//   would leave 0..1 it reverses `step` and `multiGap` for the next run and stops.
// - SetMultiColorAllChildren: the same over every child, bouncing off 0 and 1 without stopping.
// The window operations log their steps ("SetMultiColor ", "set", "return", ...).

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/render/material.h"

namespace authoring {

class MultiColorCylinder;

class PositionChildren : public engine::Component {
 public:
  // Multi Color
  float startPercent = 0.0f;  // window start for the first cylinder, fraction of the length
  float multiGap = 0.0f;      // signed window width
  float step = 0.05f;         // window shift from one cylinder to the next
  int fromChild = 0;          // 1-based, first child of SetMultiColor
  int toChild = 0;            // 1-based, last child of SetMultiColor
  // Curve Existing - DISTANCE
  float gap = 0.0f;        // spacing along forward, world units
  float curveXGap = 0.0f;  // sideways offset per child, world units
  float startX = 0.0f;     // sideways offset of the first child, world units
  // Temporary
  engine::AssetRef<engine::Material> mat;  // material of DoForAllChildren

  void JustReoposChildren();
  void JustCurveChildren();
  // Throws AuthoringError (naming `mat`) when no material is set, before changing anything.
  void DoForAllChildren();
  void DestroyAllChildren();
  // Throw AuthoringError for a child number outside the children, a child without a two-colour
  // cylinder at or below it, or a window wider than the whole cylinder; the children handled
  // before keep their changes.
  void SetMultiColor();
  void SetMultiColorAllChildren();

 private:
  MultiColorCylinder& CylinderOf(std::size_t childIndex);
};

}  // namespace authoring
