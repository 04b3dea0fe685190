/*
 * Looks up the zone generator and the game controller on waking, and throws if either is absent.
 * While enabled it hears the controller's level start and hands the generator's distance to Fit,
 * which rewrites the parts' z position and z scale.
 */
#include "building/track_fitter.h"

#include <stdexcept>
#include <string>

#include "building/multiplier_generator.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "flow/game_manager.h"

namespace building {

void TrackFitter::Awake() {
  generator = world().FindObjectOfType<MultiplierGenerator>();
  gameManager = world().FindObjectOfType<flow::GameManager>();
  if (!generator) throw std::runtime_error("TrackFitter on '" + gameObject().name() + "': no MultiplierGenerator in the scene");
  if (!gameManager) throw std::runtime_error("TrackFitter on '" + gameObject().name() + "': no GameManager in the scene");
}

void TrackFitter::OnEnable() {
  if (gameManager) gameManager->levelStartedEvent.Subscribe(this, &TrackFitter::OnLevelStart);
}

void TrackFitter::OnDisable() {
  if (gameManager) gameManager->levelStartedEvent.Unsubscribe(this);
}

void TrackFitter::OnLevelStart() {
  if (generator) Fit(generator->distance);
}

void TrackFitter::Fit(float endZ) {
  // Negated so that a NaN end is refused too, before any part has moved.
  if (!(endZ > startZ))
    throw std::runtime_error("TrackFitter on '" + gameObject().name() + "': the multiplier zone starts at z " +
                             std::to_string(endZ) + ", not after the track's start at z " + std::to_string(startZ));
  for (const engine::ObjectRef& part : parts) {
    if (!part) continue;
    engine::Transform& t = part->transform();
    glm::vec3 position = t.position();
    glm::vec3 scale = t.localScale();
    // With startZ -10 and endZ 90 the centre is 40 and the scale 100. Both are set outright, not
    // multiplied, so repeated fits do not add up.
    position.z = 0.5f * (startZ + endZ);
    scale.z = endZ - startZ;
    t.SetPosition(position);
    t.SetLocalScale(scale);
  }
}

}  // namespace building
