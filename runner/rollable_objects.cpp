/*
 * Replaces an item by two cylinders that meet at the cut. Awake measures the item's faces and
 * looks up the runner, Start fetches the audio manager, and CutObject uses all of these to size
 * both halves through MakeHalf before it hides the item. The faces are not measured again, so the
 * split is right only while the item keeps the x it had in Awake.
 */
#include "runner/rollable_objects.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "presentation/audio_manager.h"
#include "runner/move_forards.h"

namespace runner {

void RollableObjects::Awake() {
  moveForards = world().FindObjectOfType<MoveForards>();
  // Without a renderer on the item or below it, both faces keep their default of 0.
  if (const auto* renderer = gameObject().GetComponentInChildren<engine::MeshRenderer>()) {
    const engine::Bounds bounds = renderer->bounds();
    leftX = bounds.center.x - bounds.extents.x;
    rightX = bounds.center.x + bounds.extents.x;
  }
}

void RollableObjects::Start() { am = presentation::AudioManager::Instance; }

engine::GameObject* RollableObjects::MakeHalf(const char* name, float centreX, float length) {
  engine::GameObject* half = world().CreateObject(name);
  // A unit cylinder, 2 long along its own y axis, which the item's rotation lays along world x.
  half->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::CreateCylinderMesh(0.5f, 2.0f, 24));
  auto* renderer = half->AddComponent<engine::MeshRenderer>();
  if (moveForards && moveForards->rollableMat) renderer->SetSharedMaterial(moveForards->rollableMat.asset);
  const engine::Transform& item = transform();
  half->transform().SetLocalEulerAngles(item.localEulerAngles());
  const glm::vec3 itemPosition = item.position();
  half->transform().SetPosition(glm::vec3(centreX, itemPosition.y, itemPosition.z));
  const glm::vec3 itemScale = item.localScale();
  // The mesh is 2 long, so its y scale is half the wanted world length; CutObject passes that half
  // as length.
  half->transform().SetLocalScale(glm::vec3(itemScale.x, length, itemScale.z));
  return half;
}

void RollableObjects::CutObject(float cutX) {
  if (am) am->PlayLeftSound();
  // With faces at -1 and 3 and a cut at 0, the left half is centred at -0.5 with y scale 0.5 and
  // the right one at 1.5 with y scale 1.5.
  engine::GameObject* left = MakeHalf("Left", cutX - (cutX - leftX) / 2.0f, std::abs(cutX - leftX) / 2.0f);
  engine::GameObject* right = MakeHalf("Right", cutX + std::abs(cutX - rightX) / 2.0f, std::abs(cutX - rightX) / 2.0f);
  gameObject().SetActive(false);
  // Without push the halves get neither a rigid body nor the rollers layer.
  if (!push) return;
  left->AddComponent<engine::Rigidbody>()->AddForce(glm::vec3(-force, 0.0f, 0.0f), engine::ForceMode::Impulse);
  left->SetLayer(engine::kRollersLayer);
  right->SetLayer(engine::kRollersLayer);
  right->AddComponent<engine::Rigidbody>()->AddForce(glm::vec3(force, 0.0f, 0.0f), engine::ForceMode::Impulse);
}

}  // namespace runner
