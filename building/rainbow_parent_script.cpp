/*
 * Two independent checks can remove the arch: contact with an obstacle, and one delayed sphere
 * sweep judged by its hit.
 */
#include "building/rainbow_parent_script.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "items/tags.h"

namespace building {

float RainbowParentScript::radius = 0.0f;

namespace {
// The sweep ignores the default layer (track and zones), "Ignore Raycast" and layer 3.
constexpr int kCheckLayers = ~((1 << 0) | (1 << 2) | (1 << 3));
}  // namespace

void RainbowParentScript::Start() {
  // Zero means not yet measured. A z size of 3 gives 1.5, which later arches reuse.
  if (radius == 0.0f) {
    if (auto* collider = GetComponentInChildren<engine::Collider>())
      radius = collider->transform().lossyScale().z * 0.5f;
  }
  Invoke("EnableCheck", kCheckDelay, [this] { EnableCheck(); });
}

void RainbowParentScript::OnTriggerStay(engine::Collider& other) {
  if (other.gameObject().CompareTag(items::tags::kObstacle)) world().Destroy(&gameObject());
}

void RainbowParentScript::EnableCheck() {
  if (!GetComponentInChildren<engine::Collider>()) {
    engine::Log("null");
    return;
  }
  const glm::vec3 at = transform().position();
  // Lifting the centre by the radius plus 0.1 keeps the sphere's underside 0.1 above the arch's
  // position.
  const glm::vec3 origin(at.x + kCastStartOffsetX, at.y + radius + 0.1f, at.z);
  engine::RaycastHit hit;
  if (!engine::Physics::SphereCast(origin, radius, {1.0f, 0.0f, 0.0f}, hit, kCastLength, kCheckLayers,
                                   engine::QueryTriggerInteraction::Ignore))
    return;
  if (!hit.collider->gameObject().CompareTag(items::tags::kObstacle)) {
    world().Destroy(this);
    return;
  }
  // An obstacle within 4 of the centre leaves both arch and component, so OnTriggerStay can still
  // remove the arch later.
  if (std::abs(hit.collider->transform().position().x) > kSideLimitX) world().Destroy(&gameObject());
}

}  // namespace building
