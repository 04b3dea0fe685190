/*
 * Turns a length and a build window into the scale, world x and visibility of three segments.
 * AlignColors checks its inputs before it touches a segment, then passes the numbers for each to
 * Place. Hiding comes last, after all three have been switched on and sized.
 */
#include "authoring/multi_color_cylinder.h"

#include <cmath>

#include <glm/glm.hpp>

#include "authoring/authoring_error.h"
#include "authoring/log_number.h"
#include "engine/core/game_object.h"

namespace authoring {
namespace {

// The range test is negated so that NaN, which fails every comparison, is rejected too.
void CheckFraction(const engine::GameObject& object, const char* field, float value) {
  // A window beyond the cylinder would give a segment of negative length (a mirrored mesh).
  if (!(value >= 0.0f && value <= 1.0f))
    throw AuthoringError(ObjectPath(object), std::string("MultiColorCylinder.") + field,
                         LogNumber(value) + " is outside 0..1 (a fraction of the cylinder's length)");
}

void Place(engine::Transform& segment, float yScale, float worldX) {
  glm::vec3 scale = segment.localScale();
  scale.y = yScale;
  segment.SetLocalScale(scale);
  glm::vec3 position = segment.position();
  position.x = worldX;
  segment.SetPosition(position);
}

}  // namespace

void MultiColorCylinder::AlignColors() {
  engine::Transform& root = transform();
  if (root.childCount() < 3)
    throw AuthoringError(ObjectPath(gameObject()), "",
                         "a two-colour cylinder needs three segment children (-x end, middle, +x end), it has " +
                             std::to_string(root.childCount()));
  if (greenPercentTo < greenPercentFrom) greenPercentTo = greenPercentFrom;
  CheckFraction(gameObject(), "greenPercentFrom", greenPercentFrom);
  CheckFraction(gameObject(), "greenPercentTo", greenPercentTo);
  if (!std::isfinite(length))
    throw AuthoringError(ObjectPath(gameObject()), "MultiColorCylinder.length", "is not a finite number");

  engine::Transform& low = *root.GetChild(0);
  engine::Transform& middle = *root.GetChild(1);
  engine::Transform& high = *root.GetChild(2);
  // An earlier run may have hidden a segment that the present window needs again.
  low.gameObject().SetActive(true);
  middle.gameObject().SetActive(true);
  high.gameObject().SetActive(true);

  // For length 4 and a window of 0.25 to 0.75, the low segment gets scale 0.5 at x -1.5, the
  // middle scale 1 at x 0, and the high scale 0.5 at x 1.5, so together they span -2 to 2.
  const float l = length, f = greenPercentFrom, t = greenPercentTo;
  // Absolute world x: every cylinder is laid out about the track's centre line.
  Place(low, l * f * 0.5f, (f - 1.0f) * l * 0.5f);
  Place(middle, l * (t - f) * 0.5f, (t + f - 1.0f) * l * 0.5f);
  Place(high, l * (1.0f - t) * 0.5f, t * l * 0.5f);

  if (f == 0.0f) low.gameObject().SetActive(false);
  if (t == 1.0f) high.gameObject().SetActive(false);
  if (f == t) middle.gameObject().SetActive(false);
}

}  // namespace authoring
