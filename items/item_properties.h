#pragma once
// A collectable made of two separate halves that is "cut" without slicing any mesh: the halves
// are resized at the runner's x position and knocked apart.
//
// Each half is a holder object (the parent of the half's rigid body) whose origin is the item's
// outer edge; its geometry spans 2 local units along the holder's x axis towards the item's
// centre, so a holder x scale of L / 2 makes the half L long. Before the first frame the holders
// are moved directly under the topmost ancestor of `rbLeft` (keeping their world placement) and
// their world x positions are recorded as the edges. World units; impulses in newton-seconds.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Rigidbody;
}

namespace items {

enum class ItemType { Rod = 0, CylinderVert = 1, Sphere = 2, Cube = 3 };

class ItemProperties : public engine::Component {
 public:
  int itemType = 0;                      // an ItemType value; read by no rule
  bool fakeCut = false;                  // cut by DoFakeCut instead of mesh slicing
  engine::Handle<engine::Rigidbody> rbLeft;
  engine::Handle<engine::Rigidbody> rbRight;
  float forceToBeApplied = 5.0f;         // impulse given to each half
  float leftEdgeX = 0.0f;                // world x of the left holder, recorded in Start
  float rightEdgeX = 0.0f;               // world x of the right holder, recorded in Start
  float leftLength = 0.0f;               // lengths of the halves after the fake cut
  float rightLength = 0.0f;

  void Start() override;
  // Resizes both halves so they meet at world x `cutX`, releases them and pushes them apart.
  // Throws std::logic_error naming the object when a half's body or holder is missing.
  void DoFakeCut(float cutX);

 private:
  void CheckHalves(const char* operation) const;
};

}  // namespace items
