/*
 * Cuts an item by rescaling its two halves and pushing them apart. Start records where the outer
 * edges lie, and DoFakeCut later measures each half's new length from those edges. Both call
 * CheckHalves first, because they dereference the bodies and their parents without further tests.
 */
#include "items/item_properties.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

namespace items {

void ItemProperties::CheckHalves(const char* operation) const {
  auto fail = [&](const std::string& what) {
    throw std::logic_error("ItemProperties on '" + gameObject().name() + "' (" + operation + "): " + what);
  };
  if (!rbLeft) fail("rbLeft is not set");
  if (!rbRight) fail("rbRight is not set");
  // fail throws, so a missing body never gets as far as this dereference.
  if (!rbLeft->transform().parent()) fail("the left half's body has no holder object above it");
  if (!rbRight->transform().parent()) fail("the right half's body has no holder object above it");
}

// Without fakeCut nothing is checked, moved or recorded, and the edges keep the values they had.
void ItemProperties::Start() {
  if (!fakeCut) return;
  CheckHalves("Start");
  // A holder may itself be the root; the address comparisons below keep it from being made its own
  // parent.
  engine::Transform& root = rbLeft->transform().root();
  engine::Log("root.name " + root.gameObject().name());
  engine::Transform& leftHolder = *rbLeft->transform().parent();
  engine::Transform& rightHolder = *rbRight->transform().parent();
  // Directly under the root, so detaching the item from its row later leaves the halves in place.
  if (&leftHolder != &root) leftHolder.SetParent(&root, true);
  if (&rightHolder != &root) rightHolder.SetParent(&root, true);
  leftEdgeX = leftHolder.position().x;
  rightEdgeX = rightHolder.position().x;
}

void ItemProperties::DoFakeCut(float cutX) {
  CheckHalves("DoFakeCut");
  // With edges at -2 and 2, a cut at 0.5 gives lengths 2.5 and 1.5, hence holder x scales of 1.25
  // and 0.75.
  leftLength = std::abs(cutX - leftEdgeX);
  rightLength = std::abs(cutX - rightEdgeX);
  engine::Transform& leftHolder = *rbLeft->transform().parent();
  engine::Transform& rightHolder = *rbRight->transform().parent();
  const glm::vec3 leftWorldScale = leftHolder.lossyScale();
  leftHolder.SetLocalScale({leftLength / 2.0f, leftWorldScale.y, leftWorldScale.z});
  const glm::vec3 rightScale = rightHolder.localScale();
  rightHolder.SetLocalScale({rightLength / 2.0f, rightScale.y, rightScale.z});
  rbLeft->isKinematic = false;
  rbRight->isKinematic = false;
  rbLeft->AddForce({-forceToBeApplied, 0.0f, 0.0f}, engine::ForceMode::Impulse);
  rbRight->AddForce({forceToBeApplied, 0.0f, 0.0f}, engine::ForceMode::Impulse);
}

}  // namespace items
