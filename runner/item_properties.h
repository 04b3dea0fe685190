#pragma once
// Placed on a collectable that may be cut without mesh slicing: the item is made of two halves,
// each a rigid body under a holder whose origin is the item's outer edge, and the fake cut resizes
// the halves at the runner's x and knocks them apart.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Rigidbody;
}

namespace runner {

class ItemProperties : public engine::Component {
 public:
  int itemType = 0;  // Rod 0, CylinderVert 1, Sphere 2, Cube 3; read by no rule
  bool fakeCut = false;
  engine::Handle<engine::Rigidbody> rbLeft;
  engine::Handle<engine::Rigidbody> rbRight;
  float forceToBeApplied = 5.0f;
  float leftEdgeX = 0.0f;   // world x of the left holder, before the first frame
  float rightEdgeX = 0.0f;  // world x of the right holder, before the first frame
  float leftLength = 0.0f;
  float rightLength = 0.0f;

  // Cuts the item at world x `cutX`.
  void DoFakeCut(float cutX);
};

}  // namespace runner
