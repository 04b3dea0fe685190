#pragma once
// The runner through a row of collectables, headless: a world built in code as the play scene is
// (controller, tuning panel, slicing service, model builder with a pole, a 5-unit track with
// rails, the runner, a camera), with `items` cuttable rods in the runner's lane. The camera looks
// down on the whole stretch so the pieces stay in view (and alive) for the whole run.

namespace benchrunner {

struct RowFigures {
  double p50Ms = 0, p99Ms = 0, maxMs = 0;
  double worstCutFrameMs = 0;
  int cutFrames = 0;
  int frames = 0;
  int piecesAliveMax = 0;
  int piecesAliveAtWorstCut = 0;
};

// Plays one run from the first touch until the runner is past the last item, timing each frame's
// processor time.
RowFigures PlayRow(int items);

}  // namespace benchrunner
