#include "presentation/destroy_off_camera.h"

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "items/level_events.h"

namespace presentation {
namespace {
// Track furniture that a flying piece must never carry away; tested in this order.
constexpr std::string_view kKeptTags[] = {"Obstacle", "Platform", "FallBottom", "FirstMul", "LastMul", "UpdateConstantly"};
}  // namespace

std::size_t DestroyOffCamera::aliveCount_ = 0;

void DestroyOffCamera::Awake() {
  gm = world().FindObjectOfType<items::LevelEvents>();
  awakeFrame_ = world().time().frameCount;
  ++aliveCount_;
}

void DestroyOffCamera::OnEnable() {
  if (gm) gm->levelStartedEvent.Subscribe(this, &DestroyOffCamera::OnLevelStarted);
}

void DestroyOffCamera::OnDisable() {
  if (gm) gm->levelStartedEvent.Unsubscribe(this);
}

void DestroyOffCamera::OnDestroy() { --aliveCount_; }

void DestroyOffCamera::OnLevelStarted() { world().Destroy(&gameObject()); }

void DestroyOffCamera::OnBecameInvisible() { world().Destroy(&gameObject()); }

bool DestroyOffCamera::SeenNow() const {
  const auto* renderer = GetComponent<engine::MeshRenderer>();
  return renderer && renderer->isActiveAndEnabled() && renderer->isVisible();
}

void DestroyOffCamera::Update() {
  // Two frames on, at least one whole render step has judged visibility since the component came
  // (whether it came during a frame or between two).
  if (!firstLookPending_ || world().time().frameCount < awakeFrame_ + 2) return;
  firstLookPending_ = false;
  if (!SeenNow()) world().Destroy(&gameObject());
}

void DestroyOffCamera::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  for (std::string_view tag : kKeptTags)
    if (object.CompareTag(tag)) return;
  if (object.layer() == engine::kLoosePiecesLayer) return;
  auto* body = object.GetComponent<engine::Rigidbody>();
  if (!body) return;
  if (!object.GetComponent<DestroyOffCamera>()) object.AddComponent<DestroyOffCamera>();
  body->isKinematic = false;
  other.isTrigger = false;
  object.SetLayer(engine::kLoosePiecesLayer);
}

}  // namespace presentation
