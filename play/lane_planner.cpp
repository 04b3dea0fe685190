#include "play/lane_planner.h"

#include <algorithm>
#include <cmath>

namespace play {
namespace {

// What touching a thing is worth (per unit of depth for zones, which build while crossed).
constexpr float kPieceValue = 1.0f;
constexpr float kZoneValuePerUnit = 1.2f;
constexpr float kGemValue = 0.3f;
constexpr float kHazardCost = 4.0f;
constexpr float kWallCost = 25.0f;
constexpr float kMoveCost = 0.08f;    // per unit of sideways distance to the lane
constexpr float kMiddleCost = 0.02f;  // per unit off the middle of the track
constexpr float kNearDepth = 4.0f;
constexpr float kDodgeFade = 0.5f;    // beyond dodgeDepth a hazard's cost fades in over this depth    // a thing this far ahead counts half as much as one at hand

// 0 at the middle of the thing's x range, 1 at its edges.
float Offset(const TrackThing& thing, float x) {
  const float half = 0.5f * (thing.maxX - thing.minX);
  return half > 0.0f ? std::abs(x - 0.5f * (thing.minX + thing.maxX)) / half : 0.0f;
}

bool Overlaps(float lo, float hi, float a, float b) { return std::max(lo, a) <= std::min(hi, b); }

}  // namespace

float LanePlanner::LaneValue(std::span<const TrackThing> things, float x, float runnerX, float runnerZ) const {
  float value = -kMoveCost * std::abs(x - runnerX) - kMiddleCost * std::abs(x);
  // How far ahead the runner gets while it steers to x: what lies there brushes its way across.
  const float crossing = std::abs(x - runnerX) / sideSpeed + 0.4f;
  const float lo = std::min(x, runnerX), hi = std::max(x, runnerX);
  for (const TrackThing& thing : things) {
    if (thing.maxZ < runnerZ - 0.3f || thing.minZ > runnerZ + lookAhead) continue;
    const float ahead = std::max(0.0f, thing.minZ - runnerZ);
    const float weight = 1.0f / (1.0f + ahead / kNearDepth);
    switch (thing.kind) {
      case TrackThing::Kind::Piece:
        // The blade must pass through the piece, not graze it: its middle is worth the most.
        if (x >= thing.minX && x <= thing.maxX) value += kPieceValue * weight * (1.0f - 0.5f * Offset(thing, x));
        break;
      case TrackThing::Kind::Zone:
        if (x >= thing.minX + 0.1f && x <= thing.maxX - 0.1f)
          value += kZoneValuePerUnit * (thing.maxZ - std::max(thing.minZ, runnerZ)) * weight;
        break;
      case TrackThing::Kind::Gem:
        if (x >= thing.minX && x <= thing.maxX) value += kGemValue * weight;
        break;
      case TrackThing::Kind::Hazard:
      case TrackThing::Kind::Wall: {
        // Only what is near enough to need dodging now counts: beyond that the runner can still
        // get round it after the nearer things, so it must not spoil the lane for those.
        const float dodge = std::clamp((dodgeDepth + kDodgeFade - ahead) / kDodgeFade, 0.0f, 1.0f);
        const float cost = (thing.kind == TrackThing::Kind::Wall ? kWallCost : kHazardCost) * dodge;
        const float reach = runnerRadius + safety;
        const float minX = thing.minX - reach, maxX = thing.maxX + reach;
        if (x >= minX && x <= maxX) value -= cost;
        else if (ahead < crossing && Overlaps(lo, hi, minX, maxX)) value -= cost;
        break;
      }
    }
  }
  return value;
}

float LanePlanner::ChooseLane(std::span<const TrackThing> things, float runnerX, float runnerZ, float previousLane) const {
  const float previous = std::clamp(previousLane, -laneLimit, laneLimit);
  float best = previous;
  float bestValue = LaneValue(things, previous, runnerX, runnerZ);
  const int steps = static_cast<int>(std::round(2.0f * laneLimit / laneStep));
  for (int i = 0; i <= steps; ++i) {
    const float x = -laneLimit + laneStep * static_cast<float>(i);
    const float value = LaneValue(things, x, runnerX, runnerZ);
    // A clearly better lane only: small gains are not worth a change of mind.
    if (value > bestValue + 1e-3f) {
      best = x;
      bestValue = value;
    }
  }
  return best;
}

}  // namespace play
