#pragma once
// How the autoplay bot picks where to run: given what lies on the track ahead (each thing as the
// box it covers on the ground, in world x and z, and what it is to a player), the lane (a world x)
// the runner should head for now.
//
// Lanes are tried across [-laneLimit, laneLimit] in steps of `laneStep`. A lane gains from the
// build-coloured pieces, build zones and gems it runs through, each weighted by how near it is
// (nearer counts more), and loses from the destroy items, lava and walls it touches once they
// are near enough to need dodging (within `dodgeDepth`: a wall further on can still be got round
// after the nearer ones, and the runner steers across the track in less than that); it also loses for any hazard just ahead that
// lies between the runner and the lane (the runner would brush it on the way). Small costs for moving and for leaving the middle keep the runner calm
// when nothing is near. Pure calculation: no scene, no allocation.

#include <span>

namespace play {

struct TrackThing {
  enum class Kind { Piece, Zone, Gem, Hazard, Wall };
  Kind kind = Kind::Piece;
  float minX = 0.0f, maxX = 0.0f;  // world x covered
  float minZ = 0.0f, maxZ = 0.0f;  // world z covered
};

class LanePlanner {
 public:
  float laneLimit = 2.0f;     // |x| the runner may aim for
  float laneStep = 0.05f;
  float lookAhead = 14.0f;    // world units ahead that count
  float runnerRadius = 0.32f; // half the runner's width: a hazard this close to the lane is touched
  float safety = 0.2f;        // kept from hazards beyond touching them
  float dodgeDepth = 2.5f;    // world units: hazards this near count in full, 0.5 further not yet
  float sideSpeed = 2.0f;     // world units sideways per unit forward the runner steers, settling included

  // The lane to head for, for a runner at world (`runnerX`, `runnerZ`). `previousLane` wins ties,
  // so the choice does not flicker between equal lanes.
  float ChooseLane(std::span<const TrackThing> things, float runnerX, float runnerZ, float previousLane) const;

  // What the lane `x` is worth to a runner at (`runnerX`, `runnerZ`); exposed for tests.
  float LaneValue(std::span<const TrackThing> things, float x, float runnerX, float runnerZ) const;
};

}  // namespace play
