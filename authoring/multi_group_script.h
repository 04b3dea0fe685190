#pragma once
// A row of two-colour cylinders (multi_color_cylinder.h): each child carries a
// MultiColorCylinder. SetCollectableDistance shows the first `count` cylinders, gives them their
// lengths (the first `length`, each next one `step` longer or shorter), their build windows, and
// spaces them `gap` apart along world +z; the rest are hidden. With `constantSize` the build
// segment keeps the first cylinder's absolute length (`length` times the window's width) and
// stays centred on every cylinder; the component's own window stays as set, so running the
// operation again gives the same row. A layout operation for level making.

#include "engine/core/component.h"

namespace authoring {

class MultiGroupScript : public engine::Component {
 public:
  float gap = 0.0f;               // spacing, world units
  int count = 0;                  // active cylinders
  float length = 5.0f;            // length of the first cylinder, world units
  float greenPercentFrom = 0.0f;  // build window, fractions of a cylinder's length
  float greenPercentTo = 0.0f;
  bool decreaseLength = false;
  bool increaseLength = false;    // takes precedence over decreaseLength
  float step = 0.1f;              // length change from one cylinder to the next
  bool constantSize = false;
  float firstSize = 0.0f;         // written by SetCollectableDistance: build length of cylinder 0

  // Makes the two length flags exclusive: increaseLength clears decreaseLength.
  void SetMultiGroup();
  // Throws AuthoringError for a child without a MultiColorCylinder and for a cylinder that would
  // get no length (or a build segment longer than itself); the cylinders before it keep their
  // changes.
  void SetCollectableDistance();
};

}  // namespace authoring
