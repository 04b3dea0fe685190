// Ray casts, sphere casts, collider bounds, body state and the character controller's sweeps.

#include <cmath>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "engine/physics/bullet/bullet_math.h"
#include "engine/physics/bullet/physics_world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"

namespace engine::detail {
namespace {
// Serves twice in ResolveControllerOverlap: overlaps no deeper than this are ignored, and each
// push goes this much beyond the depth found. The next attempt then sees the shapes apart instead
// of finding the same contact again.
constexpr btScalar kOverlapTolerance = 0.001f;

// The cast from void* checks nothing, so the user pointer of a Bullet object in this world must
// have been stored as an Owner* or be null; MayAccept turns null away.
Owner* OwnerOf(const btCollisionObject* object) { return static_cast<Owner*>(object->getUserPointer()); }
Owner* OwnerOf(const btBroadphaseProxy* proxy) {
  return OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}
// For a compound, Bullet passes the child's index in m_triangleIndex. Shapes without parts come
// with no info at all, which becomes -1.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// Which colliders a query or a controller may meet.
struct QueryFilter {
  const PhysicsWorld& physics;
  int layerMask = ~0;
  bool hitTriggers = true;
  // Controller sweeps: the controller itself and its hierarchy are skipped, layers follow the
  // collision matrix, triggers never block, and dynamic bodies optionally count.
  const ColliderRecord* controller = nullptr;
  bool includeDynamic = true;

  // With a controller set, layerMask and hitTriggers play no part; the collision matrix decides
  // instead.
  bool Accepts(const ColliderRecord& record) const {
    if (controller) {
      if (&record == controller || record.trigger) return false;
      if (!physics.LayersCollide(controller->layer, record.layer)) return false;
      if (!includeDynamic && record.mode == ColliderMode::InBody) return false;
      return !record.gameObject->transform().IsChildOf(*controller->controllerRoot);
    }
    // Shifts the layer's bit down to bit 0. With layerMask 5 (layers 0 and 2), layer 2 gives 5 >>
    // 2 = 1 and passes, while layer 1 gives 5 >> 1 = 2, whose lowest bit is 0, and is refused.
    return (layerMask >> record.layer & 1) != 0 && (hitTriggers || !record.trigger);
  }
  // Before the shape test: bodies are checked part by part once hit.
  bool MayAccept(const Owner* owner) const {
    // A body's colliders can differ in layer and trigger flag, so the body as a whole can't be
    // judged here and addSingleResult decides for the part that was hit. Only a controller query
    // without dynamic bodies can drop it outright.
    if (!owner) return false;
    if (owner->kind == Owner::Kind::Collider) return Accepts(*static_cast<const ColliderRecord*>(owner));
    return includeDynamic || !controller;
  }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& queryFilter)
      : ClosestRayResultCallback(from, to), filter(queryFilter) {}
  // Replaces Bullet's own group and mask test, so the filter alone decides what the ray is tested
  // against.
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayAccept(OwnerOf(proxy)); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    ColliderRecord* record = filter.physics.ResolveCollider(result.m_collisionObject, ChildIndex(result.m_localShapeInfo));
    // Handing back the unchanged fraction keeps the ray's reach. If a refused trigger lies at 0.3
    // and the closest hit so far is 0.6, a wall at 0.5 can still be found.
    if (!record || !filter.Accepts(*record)) return m_closestHitFraction;
    // Set together with the base class's closest hit, so the record and the stored point, normal
    // and fraction belong to the same collider.
    hitRecord = record;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
  QueryFilter filter;
  ColliderRecord* hitRecord = nullptr;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, const QueryFilter& queryFilter, bool skipStartOverlaps)
      : ClosestConvexResultCallback(from, to), filter(queryFilter), skipOverlaps(skipStartOverlaps) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayAccept(OwnerOf(proxy)); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    // A fraction of 0 means the shapes already touch where the sweep begins. Dropping such a hit
    // before it is stored lets the sweep go on to colliders further along.
    if (skipOverlaps && result.m_hitFraction <= 0) return m_closestHitFraction;
    ColliderRecord* record = filter.physics.ResolveCollider(result.m_hitCollisionObject, ChildIndex(result.m_localShapeInfo));
    if (!record || !filter.Accepts(*record)) return m_closestHitFraction;
    hitRecord = record;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }
  QueryFilter filter;
  bool skipOverlaps;
  ColliderRecord* hitRecord = nullptr;
};

// The deepest overlap of the controller with a static or kinematic solid.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const QueryFilter& queryFilter, const btCollisionObject& controllerObject)
      : filter(queryFilter), self(controllerObject) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayAccept(OwnerOf(proxy)); }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int firstIndex,
                           const btCollisionObjectWrapper* second, int, int secondIndex) override {
    // Bullet may pass the controller as either of the two objects, so the other one, its part
    // index and the direction of the normal all depend on this test.
    const bool selfFirst = first->getCollisionObject() == &self;
    const btCollisionObjectWrapper* other = selfFirst ? second : first;
    ColliderRecord* record = filter.physics.ResolveCollider(other->getCollisionObject(), selfFirst ? secondIndex : firstIndex);
    if (!record || !filter.Accepts(*record)) return 0;
    // Bullet's distance is negative while shapes penetrate: -0.05 is a depth of 0.05.
    const btScalar depth = -point.getDistance();
    if (depth <= kOverlapTolerance || depth <= deepest) return 0;
    deepest = depth;
    push = selfFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB;  // Bullet's normal points at body 0
    return 0;
  }
  QueryFilter filter;
  const btCollisionObject& self;
  btScalar deepest = 0;
  btVector3 push{0, 0, 0};
};

void Fill(const ColliderRecord& record, const btVector3& point, const btVector3& normal, float distance, RaycastHit& hit) {
  hit.collider = record.collider;
  hit.point = ToGlm(point);
  const btScalar length = normal.length();
  // A normal of zero length stays zero, as dividing by it would give NaN.
  hit.normal = length > 0 ? ToGlm(normal / length) : glm::vec3(0.0f);
  hit.distance = distance;
}
}  // namespace

ColliderRecord* PhysicsWorld::ResolveCollider(const btCollisionObject* object, int childIndex) const {
  return ContactTracker::Resolve(object, childIndex);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float distance, int layerMask,
                           bool hitTriggers, RaycastHit& hit) {
  // Brings Bullet up to date first, so that objects moved since the last step are hit where they
  // are now.
  Sync();
  const btVector3 from = ToBullet(origin);
  // The direction may have any length except zero, which can't be normalized.
  const btVector3 to = ToBullet(origin + glm::normalize(direction) * distance);
  RayCallback callback(from, to, QueryFilter{*this, layerMask, hitTriggers});
  dynamics_->rayTest(from, to, callback);
  if (!callback.hasHit() || !callback.hitRecord) return false;
  // The segment is `distance` long, so the fraction scales straight to a length: 0.25 of an 8 unit
  // ray is 2.
  Fill(*callback.hitRecord, callback.m_hitPointWorld, callback.m_hitNormalWorld, callback.m_closestHitFraction * distance, hit);
  return true;
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float distance,
                              int layerMask, bool hitTriggers, RaycastHit& hit) {
  Sync();
  btSphereShape sphere(radius);
  const btTransform from(btQuaternion::getIdentity(), ToBullet(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBullet(origin + glm::normalize(direction) * distance));
  // Colliders that the sphere overlaps at the origin are skipped, so a cast can start inside one
  // and report what lies beyond.
  SweepCallback callback(from.getOrigin(), to.getOrigin(), QueryFilter{*this, layerMask, hitTriggers}, true);
  dynamics_->convexSweepTest(&sphere, from, to, callback);
  if (!callback.hasHit() || !callback.hitRecord) return false;
  // The distance is how far the sphere's centre travels, not how far away the hit point is. With
  // radius 0.5, a head-on hit at distance 2 has its point 2.5 from the origin.
  Fill(*callback.hitRecord, callback.m_hitPointWorld, callback.m_hitNormalWorld, callback.m_closestHitFraction * distance, hit);
  return true;
}

Bounds PhysicsWorld::ColliderBounds(const Collider& collider) {
  Sync();
  const ColliderRecord* record = collider.record_;
  if (!record || !record->shape.shape) return Bounds{};
  // Used as it is when the collider has a shape but no Bullet object to take the pose from.
  btTransform pose = StandalonePose(*record);
  if (record->mode == ColliderMode::Standalone && record->standalone) {
    pose = record->standalone->getWorldTransform();
  } else if (record->mode == ColliderMode::InBody && record->body && record->body->body) {
    const BodyRecord& body = *record->body;
    pose = body.body->getWorldTransform();
    // Relies on the compound's children being in the same order as `solids`. Without a compound
    // the body's own transform places the shape.
    if (body.compound)
      for (std::size_t i = 0; i < body.solids.size(); ++i)
        if (body.solids[i] == record) pose = pose * body.compound->getChildTransform(static_cast<int>(i));
  }
  btVector3 low, high;
  if (record->shape.shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE) {
    // Bullet's box of a hull counts the margin twice; the hull's points plus the margin are exact.
    const auto& hull = static_cast<const btConvexHullShape&>(*record->shape.shape);
    const btVector3 margin(hull.getMargin(), hull.getMargin(), hull.getMargin());
    // Starts as an inside-out box, so the first point sets both corners.
    low = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    high = -low;
    for (int i = 0; i < hull.getNumPoints(); ++i) {
      const btVector3 point = pose * hull.getUnscaledPoints()[i];
      low.setMin(point);
      high.setMax(point);
    }
    low -= margin;
    high += margin;
  } else {
    record->shape.shape->getAabb(pose, low, high);
  }
  return Bounds::FromMinMax(ToGlm(low), ToGlm(high));
}

// ---------------------------------------------------------------- rigid body state

glm::vec3 PhysicsWorld::LinearVelocity(const Rigidbody& rigidbody) const {
  const BodyRecord* body = rigidbody.record_;
  // Bodies that aren't dynamic report zero, whatever velocity Bullet holds for them.
  if (!body || !body->dynamic) return glm::vec3(0.0f);
  // Until the Bullet body exists, the velocity kept in the record is the answer.
  return ToGlm(body->body ? body->body->getLinearVelocity() : body->linearVelocity);
}

glm::vec3 PhysicsWorld::AngularVelocity(const Rigidbody& rigidbody) const {
  const BodyRecord* body = rigidbody.record_;
  if (!body || !body->dynamic) return glm::vec3(0.0f);
  return ToGlm(body->body ? body->body->getAngularVelocity() : body->angularVelocity);
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rigidbody) const {
  const BodyRecord* body = rigidbody.record_;
  // A body that has no Bullet object yet counts as awake.
  return body && body->dynamic && body->body && !body->body->isActive();
}

bool PhysicsWorld::SetVelocityNow(Rigidbody& rigidbody, const glm::vec3* linear, const glm::vec3* angular) {
  BodyRecord* body = rigidbody.record_;
  // A dirty record is due for an update from the component, so the caller must keep the request
  // for the next step.
  if (!body || !body->dynamic || !body->body || body->dirty || rigidbody.isKinematic) return false;
  // A null pointer leaves that velocity as it was.
  if (linear) body->body->setLinearVelocity(ToBullet(*linear));
  if (angular) body->body->setAngularVelocity(ToBullet(*angular));
  // Setting a velocity doesn't wake a sleeping body in Bullet, and it would stay put without this.
  body->body->activate(true);
  return true;
}

bool PhysicsWorld::WakeNow(Rigidbody& rigidbody) {
  BodyRecord* body = rigidbody.record_;
  if (!body || !body->body) return false;
  body->body->activate(true);
  return true;
}

// ---------------------------------------------------------------- character controller

glm::vec3 PhysicsWorld::ControllerCenter(const CharacterController& controller) const {
  return controller.transform().TransformPoint(controller.center);
}

bool PhysicsWorld::SweepController(CharacterController& controller, const glm::vec3& from, const glm::vec3& motion,
                                   ControllerSweepHit& hit) {
  const ColliderRecord* self = controller.record_;
  // Motion of zero length ends here, which also keeps the normalize(motion) below from dividing by
  // zero.
  if (!self || !self->shape.shape || glm::dot(motion, motion) <= 0.0f) return false;
  const auto* capsule = static_cast<const btConvexShape*>(self->shape.shape.get());
  // Both ends have no rotation, so the capsule stays upright however the controller's object is
  // turned.
  const btTransform start(btQuaternion::getIdentity(), ToBullet(from));
  const btTransform end(btQuaternion::getIdentity(), ToBullet(from + motion));
  QueryFilter filter{*this};
  filter.controller = self;
  // Unlike SphereCast, contacts at the start count, so a controller already pressed against a wall
  // is stopped at fraction 0.
  SweepCallback callback(start.getOrigin(), end.getOrigin(), filter, false);
  dynamics_->convexSweepTest(capsule, start, end, callback);
  if (!callback.hasHit() || !callback.hitRecord) return false;
  hit.collider = callback.hitRecord->collider;
  hit.point = ToGlm(callback.m_hitPointWorld);
  hit.normal = ToGlm(callback.m_hitNormalWorld);
  const float length = glm::length(hit.normal);
  // Without a usable normal, the hit is treated as a wall square to the motion.
  hit.normal = length > 0.0f ? hit.normal / length : -glm::normalize(motion);
  if (glm::dot(hit.normal, motion) > 0.0f) hit.normal = -hit.normal;  // always facing the controller
  hit.fraction = callback.m_closestHitFraction;
  return true;
}

glm::vec3 PhysicsWorld::ResolveControllerOverlap(CharacterController& controller, glm::vec3 center) {
  ColliderRecord* self = controller.record_;
  if (!self || !self->standalone) return center;
  QueryFilter filter{*this};
  filter.controller = self;
  filter.includeDynamic = false;  // dynamic bodies are pushed by the solver, not the other way round
  // Each attempt undoes only the deepest overlap, since a push out of one wall can lead into
  // another, as in a corner. Four attempts bound the work when the space is too tight to get free.
  for (int attempt = 0; attempt < 4; ++attempt) {
    // The controller's Bullet object moves along with the trial centre because contactTest works
    // from its transform. If the last attempt still pushes, the returned centre is ahead of the
    // object until PlaceController sets it.
    self->standalone->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    dynamics_->updateSingleAabb(self->standalone.get());
    OverlapCallback overlap(filter, *self->standalone);
    dynamics_->contactTest(self->standalone.get(), overlap);
    if (overlap.deepest <= 0) break;
    // A depth of 0.05 moves the centre 0.051 along the contact normal.
    center += ToGlm(overlap.push) * (overlap.deepest + kOverlapTolerance);
  }
  return center;
}

void PhysicsWorld::PlaceController(CharacterController& controller, const glm::vec3& center) {
  ColliderRecord* self = controller.record_;
  if (!self) return;
  if (self->standalone) {
    self->standalone->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    dynamics_->updateSingleAabb(self->standalone.get());
    // Runs after the move, so the bodies woken are those around the new place.
    WakeAround(*self->standalone);
  }
  // Takes the stamp of the transform as it stands now, so changes made to the transform after this
  // call are not covered.
  self->transformStamp = controller.transform().changeStamp();
}

}  // namespace engine::detail
