#pragma once
// The Bullet side of a PhysicsSystem (engine-internal): the Bullet world, the records of the
// enabled colliders and bodies, and the work of bringing Bullet up to date with the scene,
// stepping it, reporting contacts and answering queries.

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "engine/core/bounds.h"
#include "engine/core/world.h"
#include "engine/physics/bullet/contact_tracker.h"
#include "engine/physics/bullet/hull_prebuilds.h"
#include "engine/physics/bullet/records.h"
#include "engine/physics/contact.h"

namespace engine {
class CharacterController;
}

namespace engine::detail {

struct ControllerSweepHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // towards the controller
  float fraction = 1.0f;   // of the swept motion
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  World& world() { return world_; }

  // Components entering and leaving the simulation.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider, bool reportExits = true);
  void AddBody(Rigidbody& rigidbody);
  void RemoveBody(Rigidbody& rigidbody);

  // Simulation. Sync brings Bullet up to date with the scene (`forStep` when a step follows).
  void Sync(bool forStep = false);
  void Step(float seconds);
  void EndOfFrame();

  // Settings.
  glm::vec3 gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& gravity);
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool LayersCollide(int a, int b) const { return (ignoredLayers_[static_cast<std::size_t>(a)] >> b & 1u) == 0; }

  // Queries (arguments already checked).
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float distance, int layerMask, bool hitTriggers,
               RaycastHit& hit);
  bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float distance, int layerMask,
                  bool hitTriggers, RaycastHit& hit);
  Bounds ColliderBounds(const Collider& collider);

  // Rigid body state.
  glm::vec3 LinearVelocity(const Rigidbody& rigidbody) const;
  glm::vec3 AngularVelocity(const Rigidbody& rigidbody) const;
  bool IsSleeping(const Rigidbody& rigidbody) const;
  // Applies what the component asked for now when its Bullet body is up to date; false when it
  // must wait for the next step.
  bool SetVelocityNow(Rigidbody& rigidbody, const glm::vec3* linear, const glm::vec3* angular);
  bool WakeNow(Rigidbody& rigidbody);

  // Character controller support. Centres are of the capsule, in world space.
  bool SweepController(CharacterController& controller, const glm::vec3& from, const glm::vec3& motion,
                       ControllerSweepHit& hit);
  glm::vec3 ResolveControllerOverlap(CharacterController& controller, glm::vec3 center);
  void PlaceController(CharacterController& controller, const glm::vec3& center);
  glm::vec3 ControllerCenter(const CharacterController& controller) const;

  // Contact reports. While a report runs, removals queue their exits until it returns.
  void BeginReports() { ++reporting_; }
  void EndReports();

  std::size_t colliderCount() const;
  std::size_t bodyCount() const;

  // The pair rule used by the broadphase.
  bool ShouldPair(const Owner& a, const Owner& b) const;
  // The collider an owner and shape part (compound child) stand for, or null.
  ColliderRecord* ResolveCollider(const btCollisionObject* object, int childIndex) const;

 private:

  // Sync steps.
  void SyncBodySettings(BodyRecord& body);
  void SyncCollider(ColliderRecord& record, bool forStep);
  void SyncBody(BodyRecord& body);
  void Reattach(ColliderRecord& record);
  void Detach(ColliderRecord& record);
  void RebuildShape(ColliderRecord& record);
  void CreateStandalone(ColliderRecord& record);
  void RemoveStandalone(ColliderRecord& record);
  btTransform StandalonePose(const ColliderRecord& record) const;
  void BuildBody(BodyRecord& body);
  void TearDownBody(BodyRecord& body);
  void ApplyPending(BodyRecord& body, float seconds);
  void WriteBack(BodyRecord& body);
  void WakeAround(const btVector3& low, const btVector3& high);
  void WakeAround(const btCollisionObject& object);
  void ReportProblem(ColliderRecord& record, const std::string& problem);

  // Reports.
  void Report(const PendingEvent& event);
  glm::vec3 VelocityBeforeStep(const Collider& collider) const;
  void FlushExits();
  template <typename Call>
  void ReportToSide(Collider& receiver, const char* callbackName, Call&& call);


  World& world_;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::unique_ptr<btOverlapFilterCallback> pairFilter_;

  std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // enabling order; null once removed
  std::vector<std::unique_ptr<BodyRecord>> bodies_;         // enabling order; null once removed
  std::uint64_t nextSerial_ = 1;
  std::array<std::uint32_t, 32> ignoredLayers_{};
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  bool refilterAll_ = false;
  bool syncing_ = false;
  int reporting_ = 0;
  ContactTracker contacts_;
  HullPrebuilds hullPrebuilds_;  // hulls of the coming Sync, built side by side
  std::size_t hullsLookedAt_ = 0;  // colliders_ before this were looked at for hulls to start
  std::vector<std::pair<Handle<Collider>, Handle<Collider>>> pendingExits_;  // (stays, goes)
};

// True when the object or one of its ancestors is to be destroyed at the end of the frame.
bool BeingDestroyed(const GameObject& object);

}  // namespace engine::detail
