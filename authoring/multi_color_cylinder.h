#pragma once
// A two-colour collectable: a cylinder lying across the track along world x, split lengthwise
// into a build-coloured middle segment between two destroy-coloured end segments. The root
// carries this component; its first three children are the segments, in order: the -x end
// (child 0), the middle (child 1) and the +x end (child 2), each with its own mesh, collider, tag
// and material from the template.
//
// Each segment's mesh is 2 units long along the segment's local y axis and centred on its origin
// (a standard cylinder), and the segment is turned so that axis lies along world x: a local y
// scale of s makes it 2*s long.
//
// AlignColors is a layout operation (run by the row layouts and the authoring tool while levels
// are made); the running game only sees the sizes, places and active flags it stored.

#include "engine/core/component.h"

namespace authoring {

class MultiColorCylinder : public engine::Component {
 public:
  float length = 0.0f;            // full length, world units
  float greenPercentFrom = 0.0f;  // build window start, fraction of the length from the -x end, 0..1
  float greenPercentTo = 0.5f;    // build window end, same measure, 0..1

  // Sizes and places the segments from `length` and the window, and hides those of no length:
  // segment 0 when the window starts at 0, segment 2 when it ends at 1, segment 1 when it is
  // empty. A window that ends before it starts is first closed up (greenPercentTo is raised to
  // greenPercentFrom). The segments are placed about world x = 0, wherever the root stands.
  // Throws AuthoringError for fewer than three children or a window outside 0..1.
  void AlignColors();
};

}  // namespace authoring
