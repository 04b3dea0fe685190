// The runner's contact rules: what touching each tagged track object does. Trigger volumes
// report through OnTriggerEnter / OnTriggerExit during the physics step; solid colliders through
// OnControllerColliderHit while the character controller moves (the ground too, every frame).

#include "runner/character_contact_rules.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "building/build_manager.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "flow/game_manager.h"
#include "presentation/audio_manager.h"
#include "runner/camera_follow.h"
#include "runner/character_logic.h"
#include "building/clipping_plane.h"
#include "items/item_properties.h"
#include "runner/neighbour_push.h"
#include "items/tags.h"
#include "items/trigger_data.h"

namespace runner {

namespace {

// The collaborators are scene content; a missing one is named instead of dereferenced.
template <typename T>
T& Require(const engine::Handle<T>& handle, const char* what) {
  if (!handle) throw std::logic_error(std::string("CharacterLogic: no ") + what + " to apply the contact rules to");
  return *handle;
}

// Viewport point the collected gems fly to: near the top-right corner of the screen.
constexpr float kGemViewportX = 0.8f;
constexpr float kGemViewportY = 0.8f;
constexpr float kGemFlightSeconds = 0.6f;

// A frontal hit: the touched surface faces back along -z, towards the oncoming runner.
constexpr float kFrontalNormalZ = -0.5f;

// The rows the two enter handlers share, and the effects several rows have in common.
// The builder is asked for only by the rows that use it, so contacts no row reacts to (the
// ground, every frame) work in a scene without one.
struct Rules {
  CharacterLogic& runner;

  building::BuildManager& builder() { return Require(runner.buildManager, "BuildManager"); }

  void SetBuilding() {
    builder().building = true;
    runner.building = true;
  }

  void DestroyItem(engine::Collider& touched) {
    if (runner.count != 0) {
      builder().DestroyOnce();
      runner.count -= 1;
    }
    runner.SliceTrigger(touched);
  }

  void BuildZone() {
    SetBuilding();
    builder().StartRoutine("Build");
    runner.count += 1;
  }

  void LavaZone() {
    SetBuilding();
    builder().StartRoutine("Destroy");
    runner.count -= 1;
  }

  void PushGroup(engine::Collider& touched, NeighbourOrder order) {
    PushNeighbours(touched.transform(), order, [this](engine::Transform& neighbour, int direction) {
      runner.Push(neighbour, direction);
    });
  }

  void DestroyGroupItem(engine::Collider& touched) {
    PushGroup(touched, NeighbourOrder::LeftThenRight);
    touched.transform().SetParent(nullptr, true);
    builder().DestroyOnce();
    runner.SliceTrigger(touched);
    runner.count -= 1;
  }

  void FallOff() {
    runner.moveSideWays = false;
    builder().GameFailed(building::FailureCause::Fell);
    Require(runner.cameraFollow, "CameraFollow").followTarget = false;
  }

  void StartFinale() { builder().StartRoutine("LastLavaEating"); }

  // The last multiplier platform, or a frontal wall after a passed check: the level is won.
  void FinishFinale() {
    builder().StopRoutine("LastLavaEating");
    builder().EatRemaining();
    builder().CalculateMultiplier();
  }

  void LastMul() {
    FinishFinale();
    runner.moving = false;
    Require(runner.gameManager, "GameManager").GameWon();
  }

  // Returns whether the model was complete.
  bool CheckGate() {
    if (builder().buildCompleted) {
      runner.passedCompletionCheckUp = true;
      return true;
    }
    engine::Log("Build not Completed");
    runner.moving = false;
    Require(runner.gameManager, "GameManager").GameFailed("INCOMPLETE");
    return false;
  }
};

// Both enter handlers ignore contacts once the level is over or while the runner waits.
bool Gated(const CharacterLogic& runner) {
  return Require(runner.gameManager, "GameManager").gameOver || !runner.moving;
}

void TakeSoundFromInstance(CharacterLogic& runner) {
  if (!runner.am) runner.am = presentation::AudioManager::Instance;
}

void FlyGem(CharacterLogic& runner, engine::GameObject& gem) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) throw std::logic_error("CharacterLogic: a gem was collected but there is no main camera to fly it to");
  const float depth = gem.transform().position().z - camera->transform().position().z;
  runner.gemFinalPosition = camera->ViewportToWorldPoint({kGemViewportX, kGemViewportY, depth});
  engine::ObjectRef flying = &gem;
  engine::Tween::Move(gem, runner.gemFinalPosition, kGemFlightSeconds).OnComplete([flying] {
    if (flying) flying->SetActive(false);
  });
}

}  // namespace

void ResetContactRules(CharacterLogic& runner) { runner.count = 0; }

void CharacterLogic::OnTriggerEnter(engine::Collider& other) {
  TakeSoundFromInstance(*this);
  if (Gated(*this)) return;
  engine::GameObject& object = other.gameObject();
  td = object.GetComponent<items::TriggerData>();
  ip = object.GetComponent<items::ItemProperties>();
  Rules rules{*this};

  if (object.CompareTag(items::tags::kCollectableBuild)) {
    rules.SetBuilding();
    rules.builder().BuildOnce();
    Cut(other);
    count += 1;
  } else if (object.CompareTag(items::tags::kRainbow)) {
    Cut(other);
    Require(am, "AudioManager").PlayLeftSound();
    count += 1;
  } else if (object.CompareTag(items::tags::kCollectableDestroy)) {
    rules.DestroyItem(other);
  } else if (object.CompareTag(items::tags::kCollectable)) {
    rules.BuildZone();
  } else if (object.CompareTag(items::tags::kLava)) {
    rules.LavaZone();
  } else if (object.CompareTag(items::tags::kBuildMulti)) {
    rules.PushGroup(other, NeighbourOrder::AsVisited);
    rules.builder().BuildOnce();
    SliceTrigger(other);
    count += 1;
  } else if (object.CompareTag(items::tags::kDestroyMulti)) {
    rules.DestroyGroupItem(other);
  } else if (object.CompareTag(items::tags::kGem)) {
    FlyGem(*this, object);
  } else if (object.CompareTag(items::tags::kFallBottom)) {
    rules.FallOff();
  } else if (object.CompareTag(items::tags::kFirstMul)) {
    rules.StartFinale();
  } else if (object.CompareTag(items::tags::kLastMul)) {
    rules.LastMul();
  } else if (object.CompareTag(items::tags::kCompleteCheckTrigger)) {
    rules.CheckGate();
  } else if (object.CompareTag(items::tags::kUpdateConstantly)) {
    Require(clippingPlane, "ClippingPlane").updateConstantly = true;
  }
}

void CharacterLogic::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
  TakeSoundFromInstance(*this);
  if (Gated(*this)) return;
  engine::Collider& other = *hit.collider;
  engine::GameObject& object = other.gameObject();
  td = object.GetComponent<items::TriggerData>();
  Rules rules{*this};

  // The wall test comes first and does not end the handler (no row below reacts to obstacles).
  if (object.CompareTag(items::tags::kObstacle) && hit.normal.z < kFrontalNormalZ) {
    if (rules.builder().buildCompleted && passedCompletionCheckUp) {
      rules.FinishFinale();
      Require(gameManager, "GameManager").GameWon();
    } else {
      rules.builder().GameFailed(building::FailureCause::Wall);
    }
    moving = false;
  }

  if (object.CompareTag(items::tags::kCollectableBuild)) {
    rules.SetBuilding();
    rules.builder().BuildOnce();
    SliceTrigger(other);  // a solid item is always mesh-sliced, never fake-cut
    count += 1;
  } else if (object.CompareTag(items::tags::kCollectableDestroy)) {
    rules.DestroyItem(other);
  } else if (object.CompareTag(items::tags::kCollectable)) {
    rules.BuildZone();
  } else if (object.CompareTag(items::tags::kLava)) {
    rules.LavaZone();
  } else if (object.CompareTag(items::tags::kBuildMulti)) {
    rules.PushGroup(other, NeighbourOrder::AsVisited);
    if (!object.GetComponent<items::ItemProperties>()) {
      engine::Log("other name " + object.name());
      engine::Log("ip Null");
    }
    rules.builder().BuildOnce();
    SliceTrigger(other);
    count += 1;
  } else if (object.CompareTag(items::tags::kDestroyMulti)) {
    rules.DestroyGroupItem(other);
  } else if (object.CompareTag(items::tags::kFallBottom)) {
    rules.FallOff();
  } else if (object.CompareTag(items::tags::kFirstMul)) {
    rules.StartFinale();
  } else if (object.CompareTag(items::tags::kLastMul)) {
    rules.LastMul();
  } else if (object.CompareTag(items::tags::kCompleteCheckTrigger)) {
    if (rules.CheckGate()) engine::Log("Build Completed");
  }
}

void CharacterLogic::OnTriggerExit(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  if (object.CompareTag(items::tags::kCollectable)) {
    Require(buildManager, "BuildManager").building = false;
    building = false;
    buildManager->StopRoutine("Build");
  } else if (object.CompareTag(items::tags::kLava)) {
    Require(buildManager, "BuildManager").StopRoutine("Destroy");
  } else if (object.CompareTag(items::tags::kLastLava)) {
    Require(buildManager, "BuildManager").StopRoutine("LastLavaEating");
    buildManager->EatRemaining();
  } else if (object.CompareTag(items::tags::kUpdateConstantly)) {
    Require(clippingPlane, "ClippingPlane").updateConstantly = false;
  }
}

}  // namespace runner
