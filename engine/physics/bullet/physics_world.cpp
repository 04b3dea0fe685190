/*
 * Keeps a Bullet dynamics world in step with the game's colliders and rigid bodies. Every
 * component added gets a record, and Sync compares the records with the components and transforms,
 * touching Bullet objects where something differs. A usable shape is held either by a standalone
 * collision object or as a part of a dynamic body. Step runs Sync, applies pending forces,
 * advances Bullet, writes poses back to the transforms, and then gathers and reports contacts.
 * Removed components leave null slots in the record lists until EndOfFrame, so loops over them
 * test each slot.
 */
#include "engine/physics/bullet/physics_world.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>

#include "engine/core/background_launch.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/work_crew.h"
#include "engine/physics/bullet/bullet_math.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"

namespace engine::detail {
namespace {
// Bodies slower than this (units and radians per second) for two seconds go to sleep, and with
// them the pile they lie in.
constexpr btScalar kSleepThreshold = 0.1f;
// Bullet multiplies the friction of the two objects by default, so a contact between two of these
// gets 0.6 * 0.6 = 0.36.
constexpr btScalar kFriction = 0.6f;

// User pointers are stored as Owner*, so they must be cast back to Owner* first and to the record
// type only after looking at the kind.
Owner* OwnerOf(const btBroadphaseProxy* proxy) {
  return static_cast<Owner*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
}

// Replaces Bullet's group and mask test in the pair cache. It is asked when two boxes begin to
// overlap, not on every step, so a change in what ShouldPair answers takes effect only once the
// object re-enters the broadphase.
class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorld& physics) : physics_(physics) {}
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    const Owner* first = OwnerOf(a);
    const Owner* second = OwnerOf(b);
    return first && second && physics_.ShouldPair(*first, *second);
  }

 private:
  const PhysicsWorld& physics_;
};

// Wakes the dynamic bodies whose boxes a changed region touches (a body resting on a removed or
// moved collider must fall).
class WakeCallback : public btBroadphaseAabbCallback {
 public:
  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    // Standalone collider objects are not rigid bodies, so upcast gives null for them and they are
    // left alone.
    if (auto* body = btRigidBody::upcast(object); body && !body->isStaticOrKinematicObject()) body->activate(true);
    return true;
  }
};

std::string TypeName(const Component& component) {
  if (const TypeInfo* info = TypeRegistry::Global().FindFor(component)) return info->name;
  return "Collider";
}

bool Finite(float value) { return std::isfinite(value); }

// Bullet's default pools hold 4096 contact manifolds and as many pair algorithms, made and
// cleared when the world is (2 ms of a scene's first frame); a level meets a few hundred at
// most, and Bullet takes more from the heap once a pool is used up. Even so the pools are most of
// a world's making (about a millisecond): PreparePhysics has the first ones made ahead.
std::unique_ptr<btDefaultCollisionConfiguration> MakeCollisionConfiguration() {
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return std::make_unique<btDefaultCollisionConfiguration>(pools);
}

// Holds at most one configuration made ahead. Taking it with get() leaves the future invalid,
// which is how a later world knows to make its own.
std::future<std::unique_ptr<btDefaultCollisionConfiguration>>& ConfigurationMadeAhead() {
  static std::future<std::unique_ptr<btDefaultCollisionConfiguration>> ahead;
  return ahead;
}
}  // namespace

// An object also counts as going when one of its ancestors was asked to be destroyed.
bool BeingDestroyed(const GameObject& object) {
  for (const Transform* current = &object.transform(); current; current = current->parent())
    if (current->gameObject().destroyRequested()) return true;
  return false;
}

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
  auto& ahead = ConfigurationMadeAhead();
  // Waits here if the background work has begun but is not done; without a prepared configuration
  // it is made on the spot.
  configuration_ = ahead.valid() ? ahead.get() : MakeCollisionConfiguration();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                        configuration_.get());
  dynamics_->setGravity(ToBullet(gravity_));
  // Static colliders are refreshed when they move; only awake objects need new boxes every step.
  dynamics_->setForceUpdateAllAabbs(false);
  // The pair cache keeps only a raw pointer to the filter, so the filter has to live as long as
  // pairs are being tested.
  pairFilter_ = std::make_unique<PairFilter>(*this);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter_.get());
}

// Bodies go before colliders because they use shapes owned by the collider records. Clearing
// `record_` keeps components that outlive this world from pointing at freed records.
PhysicsWorld::~PhysicsWorld() {
  // Bullet objects leave the Bullet world before it goes.
  for (auto& body : bodies_)
    if (body) {
      TearDownBody(*body);
      body->rigidbody->record_ = nullptr;
    }
  for (auto& record : colliders_)
    if (record) {
      RemoveStandalone(*record);
      record->collider->record_ = nullptr;
    }
  contacts_.Clear();
}

// ---------------------------------------------------------------- components

void PhysicsWorld::AddCollider(Collider& collider) {
  // Adding twice is harmless. Nothing enters Bullet here: the record starts unbuilt, and the next
  // Sync attaches it and makes its shape.
  if (collider.record_) return;
  auto record = std::make_unique<ColliderRecord>();
  record->collider = &collider;
  // Colliders and bodies draw from one counter. The serial orders contact pairs and the parts of a
  // body, so results follow the order of adding rather than memory addresses.
  record->serial = nextSerial_++;
  record->isController = dynamic_cast<CharacterController*>(&collider) != nullptr;
  record->gameObject = &collider.gameObject();
  record->controllerRoot = record->isController ? &collider.transform() : nullptr;
  record->layer = collider.gameObject().layer();
  collider.record_ = record.get();
  colliders_.push_back(std::move(record));
}

// Forgets the collider's contacts, takes it out of its body and out of Bullet, then frees the
// record. This order matters: the contact pairs and Bullet objects refer to the record or its
// shape and must let go first. Without reportExits the trigger exits are collected into a local
// list and dropped.
void PhysicsWorld::RemoveCollider(Collider& collider, bool reportExits) {
  ColliderRecord* record = collider.record_;
  if (!record) return;
  if (reportExits) {
    contacts_.Forget(*record, pendingExits_);
  } else {
    std::vector<std::pair<Handle<Collider>, Handle<Collider>>> dropped;
    contacts_.Forget(*record, dropped);
  }
  Detach(*record);
  RemoveStandalone(*record);
  collider.record_ = nullptr;
  for (auto it = colliders_.rbegin(); it != colliders_.rend(); ++it)
    if (it->get() == record) {
      // The slot is emptied, not erased, so that indices into the list, such as hullsLookedAt_,
      // stay right when a contact report removes a collider. The search runs from the back, where
      // recent colliders are.
      it->reset();
      break;
    }
  // While reports are running the exits stay queued.
  if (reporting_ == 0) FlushExits();
}

void PhysicsWorld::AddBody(Rigidbody& rigidbody) {
  if (rigidbody.record_) return;
  auto record = std::make_unique<BodyRecord>();
  record->rigidbody = &rigidbody;
  record->serial = nextSerial_++;
  record->gameObject = &rigidbody.gameObject();
  record->layer = rigidbody.gameObject().layer();
  record->moving = true;
  record->bodyKey = record.get();
  record->dynamic = !rigidbody.isKinematic;
  rigidbody.record_ = record.get();
  // Whatever forces were queued on the component before it was added are discarded.
  rigidbody.pending_ = {};
  bodies_.push_back(std::move(record));
  // Colliders at and below the body may belong to it now.
  std::vector<Collider*> below;
  rigidbody.gameObject().GetComponentsInChildren(below, true);
  // Only marks the colliders; the next Sync runs Reattach for each, which finds the nearest body
  // above it. Colliders without a record yet are attached when theirs is first synced.
  for (Collider* collider : below)
    if (collider->record_) collider->record_->attachmentDirty = true;
}

// The attached colliders outlive the body. Those that were parts of it fall back to no mode and
// are all marked for reattachment, so the next Sync can give them to a body further up or make
// them standalone.
void PhysicsWorld::RemoveBody(Rigidbody& rigidbody) {
  BodyRecord* record = rigidbody.record_;
  if (!record) return;
  TearDownBody(*record);
  for (ColliderRecord* collider : record->attached) {
    if (collider->mode == ColliderMode::InBody) collider->mode = ColliderMode::None;
    collider->body = nullptr;
    collider->bodyKey = nullptr;
    collider->attachmentDirty = true;
  }
  rigidbody.record_ = nullptr;
  for (auto it = bodies_.rbegin(); it != bodies_.rend(); ++it)
    if (it->get() == record) {
      it->reset();
      break;
    }
}

// ---------------------------------------------------------------- bringing Bullet up to date

void PhysicsWorld::Sync(bool forStep) {
  // A nested call returns at once, so the record lists are not walked again in the middle of an
  // update.
  if (syncing_) return;
  syncing_ = true;
  // Bodies first decide whether they are dynamic, which decides how their colliders are held.
  for (auto& body : bodies_)
    if (body) SyncBodySettings(*body);
  hullPrebuilds_.Prepare(colliders_);
  for (auto& record : colliders_)
    if (record) SyncCollider(*record, forStep);
  hullPrebuilds_.Clear();
  // Bodies are built last, when every part has its final shape and mode; several changed parts
  // then cost one rebuild instead of one each.
  for (auto& body : bodies_)
    if (body) SyncBody(*body);
  refilterAll_ = false;
  syncing_ = false;
}

// Handles the switch between dynamic and kinematic, and layer changes.
void PhysicsWorld::SyncBodySettings(BodyRecord& body) {
  const Rigidbody& rigidbody = *body.rigidbody;
  const bool dynamic = !rigidbody.isKinematic;
  if (dynamic != body.dynamic) {
    TearDownBody(body);
    // TearDownBody has just saved the velocities, so they are cleared after it, not before. A body
    // made dynamic again later then starts from rest instead of resuming its old motion.
    if (!dynamic) body.linearVelocity = body.angularVelocity = btVector3(0, 0, 0);
    body.dynamic = dynamic;
  }
  const int layer = rigidbody.gameObject().layer();
  if (layer != body.layer || refilterAll_) {
    body.layer = layer;
    if (body.body) {  // the broadphase filters pairs when they appear: re-enter it
      dynamics_->removeRigidBody(body.body.get());
      dynamics_->addRigidBody(body.body.get());
      body.body->setGravity(ToBullet(body.useGravity ? body.gravity : glm::vec3(0.0f)));
    }
  }
}

// Brings one collider up to date in stages: attachment, shape, the way Bullet holds it, and
// finally its pose and activation. Each stage relies on the one before, since the body decides
// whether the shape must be convex and the shape decides whether anything can be held at all.
void PhysicsWorld::SyncCollider(ColliderRecord& record, bool forStep) {
  Collider& collider = *record.collider;
  const Transform& transform = collider.transform();
  if (record.attachmentDirty || transform.parent() != record.parent) Reattach(record);

  ShapeDescription description;
  collider.Describe(description);
  BodyRecord* body = record.body;
  const bool trigger = collider.isTrigger && !record.isController;
  // Triggers and controllers are never parts of a dynamic body; they stay standalone even when the
  // object carries one.
  const bool inDynamicBody = body && body->dynamic && !trigger && !record.isController;
  const int layer = collider.gameObject().layer();
  const std::uint64_t stamp = transform.changeStamp();
  const bool moved = stamp != record.transformStamp;
  // A dynamic body moving its own object is no reason to look at the scale again.
  const bool movedBySimulation = record.mode == ColliderMode::InBody && body &&
                                 &collider.gameObject() == body->gameObject && stamp == body->writtenStamp;
  glm::vec3 scale = record.scale;
  if (!record.built || (moved && !movedBySimulation)) scale = transform.lossyScale();

  const bool convexOnly = inDynamicBody;
  // Being limited to convex shapes matters only for triangle meshes, which then become hulls; the
  // other kinds keep their shape when their body turns dynamic.
  const bool shapeChanged = !record.built || !(description == record.description) || scale != record.scale ||
                            (convexOnly != record.convexOnly && description.kind == ShapeKind::TriangleMesh);
  bool created = false;
  if (shapeChanged) {
    // Bullet objects still point at the old shape: take them out before it goes.
    if (record.mode == ColliderMode::InBody && body) TearDownBody(*body);
    RemoveStandalone(record);
    record.mode = ColliderMode::None;
    record.description = std::move(description);
    record.scale = scale;
    record.convexOnly = convexOnly;
    record.shapeMesh = collider.ShapeMesh();
    // The stored description must name the mesh the shape is built from, because later Syncs
    // compare against it to detect a change.
    if (record.shapeMesh.get() != record.description.mesh) record.description.mesh = record.shapeMesh.get();
    const bool hull = record.description.kind == ShapeKind::ConvexMesh;
    // A prebuilt hull is accepted only for this record, mesh version and scale; otherwise the
    // shape is built here.
    if (!hull || !hullPrebuilds_.Take(record, record.shapeMesh.get(), record.description.meshVersion, scale, record.shape))
      record.shape = BuildShape(record.description, record.shapeMesh.get(), scale, convexOnly);
    // Set even when building failed, so a faulty shape is not tried again on every Sync but only
    // after its description or scale changes.
    record.built = true;
    if (!record.shape.error.empty())
      ReportProblem(record, TypeName(collider) + " on '" + collider.gameObject().name() +
                                "' is left out of the physics: " + record.shape.error);
    else if (record.description.kind == ShapeKind::TriangleMesh && convexOnly)
      ReportProblem(record, TypeName(collider) + " on '" + collider.gameObject().name() +
                                "' is not convex but its Rigidbody is dynamic: its convex hull is used");
  }

  const bool moving = record.isController || body != nullptr;
  // No usable shape means no Bullet object; otherwise the shape goes into the dynamic body or
  // stands alone.
  const ColliderMode desired = !record.shape.shape ? ColliderMode::None
                               : inDynamicBody     ? ColliderMode::InBody
                                                   : ColliderMode::Standalone;
  // Trigger and kinematic flags are given to a standalone object when it is made, and its pairs
  // are filtered as it enters the broadphase, so a change in any of these means making the object
  // anew.
  const bool flagsChanged = trigger != record.trigger || moving != record.moving || layer != record.layer || refilterAll_;
  record.trigger = trigger;
  record.moving = moving;
  record.layer = layer;
  record.bodyKey = body;
  if (desired != record.mode || (desired == ColliderMode::Standalone && flagsChanged)) {
    if (record.mode == ColliderMode::Standalone) RemoveStandalone(record);
    if (record.mode == ColliderMode::InBody && body) TearDownBody(*body);
    record.mode = desired;
    if (desired == ColliderMode::Standalone) {
      CreateStandalone(record);
      created = true;
    }
    // Tearing down marks the body dirty, which is what makes SyncBody rebuild it.
    if (desired == ColliderMode::InBody) TearDownBody(*body);  // rebuilt with this part in SyncBody
  }
  if (record.mode == ColliderMode::Standalone && record.standalone) {
    if (moved && !created) {
      // Wakes the bodies at the old place, which may have lost their support, and after the move
      // those at the new place. A newly created object has already woken its surroundings.
      WakeAround(*record.standalone);
      record.standalone->setWorldTransform(StandalonePose(record));
      dynamics_->updateSingleAabb(record.standalone.get());
      WakeAround(*record.standalone);
    }
    // Static and kinematic colliders that did not move since the last step sleep, so Bullet skips
    // their pairs with sleeping bodies; moved or new ones take part in the next step.
    // Controllers never sleep.
    if (!record.isController) {
      // A collider moved during a Sync outside a step keeps movedSinceStep, so the next step's
      // Sync still leaves it active, then clears the flag. If it has not moved by the step after
      // that, it is put to sleep.
      if (moved || created) {
        record.movedSinceStep = true;
        record.standalone->setActivationState(ACTIVE_TAG);
      } else if (forStep) {
        record.standalone->setActivationState(record.movedSinceStep ? ACTIVE_TAG : ISLAND_SLEEPING);
      }
      if (forStep) record.movedSinceStep = false;
    }
  }
  record.transformStamp = stamp;
}

void PhysicsWorld::ReportProblem(ColliderRecord& record, const std::string& problem) {
  // The same message is logged once in a row per collider, however often the shape is rebuilt.
  if (record.reportedError == problem) return;
  record.reportedError = problem;
  Log(problem);
}

// Finds the nearest Rigidbody on the object or above it and moves the collider to that body's
// list. A Rigidbody that has no record is passed over and the search goes on upwards.
void PhysicsWorld::Reattach(ColliderRecord& record) {
  const Transform& transform = record.collider->transform();
  record.parent = transform.parent();
  record.attachmentDirty = false;
  BodyRecord* found = nullptr;
  if (!record.isController)  // a controller moves itself, never with a body
    for (const Transform* current = &transform; current && !found; current = current->parent())
      if (const Rigidbody* rigidbody = current->gameObject().GetComponent<Rigidbody>())
        found = rigidbody->record_;
  if (found == record.body) return;
  Detach(record);
  record.body = found;
  record.bodyKey = found;
  if (found) {
    // Keeps `attached` sorted by serial, so a body's parts come in the same order whichever way
    // they were attached.
    auto at = std::lower_bound(found->attached.begin(), found->attached.end(), &record,
                               [](const ColliderRecord* a, const ColliderRecord* b) { return a->serial < b->serial; });
    found->attached.insert(at, &record);
  }
}

void PhysicsWorld::Detach(ColliderRecord& record) {
  BodyRecord* body = record.body;
  if (!body) return;
  // The Bullet body still uses this collider's shape, so it is torn down before the collider
  // leaves. A standalone object is not touched here.
  if (record.mode == ColliderMode::InBody) {
    TearDownBody(*body);
    record.mode = ColliderMode::None;
  }
  std::erase(body->attached, &record);
  record.body = nullptr;
  record.bodyKey = nullptr;
}

btTransform PhysicsWorld::StandalonePose(const ColliderRecord& record) const {
  const Transform& transform = record.collider->transform();
  if (record.isController)  // upright whatever the object's rotation
    return btTransform(btQuaternion::getIdentity(), ToBullet(transform.TransformPoint(record.description.center)));
  const glm::quat rotation = transform.rotation();
  // The shape's offset turns with the object but is not scaled here. At position (1, 0, 0), turned
  // 90 degrees about z, an offset of (0, 2, 0) puts the shape at (-1, 0, 0).
  return MakeTransform(transform.position() + rotation * record.shape.offset, rotation);
}

// Bullet gets raw pointers to the shape and the record, so both must stay in place until
// RemoveStandalone.
void PhysicsWorld::CreateStandalone(ColliderRecord& record) {
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(record.shape.shape.get());
  // Colliders of a kinematic body, triggers on any body and controllers are kinematic to Bullet;
  // those without a body are static.
  int flags = record.moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (record.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object->setCollisionFlags(flags);
  object->setFriction(kFriction);
  object->setActivationState(record.isController ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  object->setUserPointer(static_cast<Owner*>(&record));
  object->setWorldTransform(StandalonePose(record));
  // The filter groups given here decide nothing, since the pair filter replaces that test.
  dynamics_->addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  record.standalone = std::move(object);
  WakeAround(*record.standalone);
}

// Reads the box while the object and its shape still exist, and wakes the bodies there once it is
// gone. Callers must therefore remove the object before replacing the record's shape.
void PhysicsWorld::RemoveStandalone(ColliderRecord& record) {
  if (!record.standalone) return;
  btVector3 low, high;
  record.standalone->getCollisionShape()->getAabb(record.standalone->getWorldTransform(), low, high);
  dynamics_->removeCollisionObject(record.standalone.get());
  record.standalone.reset();
  if (record.mode == ColliderMode::Standalone) record.mode = ColliderMode::None;
  WakeAround(low, high);
}

void PhysicsWorld::WakeAround(const btVector3& low, const btVector3& high) {
  WakeCallback wake;
  broadphase_->aabbTest(low, high, wake);
}

void PhysicsWorld::WakeAround(const btCollisionObject& object) {
  btVector3 low, high;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
  WakeAround(low, high);
}

// ---------------------------------------------------------------- dynamic bodies

void PhysicsWorld::SyncBody(BodyRecord& body) {
  if (!body.dynamic) {
    body.dirty = false;
    return;
  }
  if (body.dirty || !body.body) {
    BuildBody(body);
    return;
  }
  Rigidbody& rigidbody = *body.rigidbody;
  btRigidBody& bullet = *body.body;
  if (rigidbody.mass != body.mass) {
    body.mass = rigidbody.mass;
    // Bullet treats zero mass as static, so an unusable mass counts as 1, as in BuildBody.
    const btScalar mass = Finite(body.mass) && body.mass > 0.0f ? body.mass : 1.0f;
    btVector3 inertia(0, 0, 0);
    bullet.getCollisionShape()->calculateLocalInertia(mass, inertia);
    bullet.setMassProps(mass, inertia);
    bullet.updateInertiaTensor();
  }
  if (rigidbody.drag != body.drag || rigidbody.angularDrag != body.angularDrag) {
    body.drag = rigidbody.drag;
    body.angularDrag = rigidbody.angularDrag;
    bullet.setDamping(std::clamp(body.drag, 0.0f, 1.0f), std::clamp(body.angularDrag, 0.0f, 1.0f));
  }
  if (rigidbody.useGravity != body.useGravity || body.gravity != gravity_) {
    body.useGravity = rigidbody.useGravity;
    body.gravity = gravity_;
    bullet.setGravity(ToBullet(body.useGravity ? gravity_ : glm::vec3(0.0f)));
    // A sleeping body would not notice the new gravity.
    bullet.activate(true);
  }
  const Transform& transform = rigidbody.transform();
  // WriteBack records the stamp of its own changes, so a different one means that other code moved
  // the object. The velocities are kept.
  if (transform.changeStamp() != body.writtenStamp) {  // moved by code: teleport
    const glm::quat rotation = transform.rotation();
    const btTransform pose = MakeTransform(transform.position() + rotation * body.centerOfMass, rotation);
    bullet.setWorldTransform(pose);
    bullet.setInterpolationWorldTransform(pose);
    dynamics_->updateSingleAabb(&bullet);
    bullet.activate(true);
    // Without this, WriteBack would take the teleport for movement by the simulation and write the
    // pose again.
    body.lastWritten = pose;
    body.writtenStamp = transform.changeStamp();
  }
}

// Collects the attached parts, picks a shape for them, and creates the Bullet body with the
// velocities saved by the last teardown. Bullet places a body by its centre of mass, so the pose
// is the object's pose shifted by centerOfMass; WriteBack undoes that shift.
void PhysicsWorld::BuildBody(BodyRecord& body) {
  TearDownBody(body);
  body.dirty = false;
  if (!body.dynamic) return;
  Rigidbody& rigidbody = *body.rigidbody;
  const Transform& transform = rigidbody.transform();
  const glm::vec3 bodyPosition = transform.position();
  const glm::quat bodyRotation = transform.rotation();
  const glm::quat toBody = glm::inverse(bodyRotation);

  // Each part's placement in the body object's frame.
  struct Part {
    glm::vec3 position;
    glm::quat rotation;
  };
  std::vector<Part> parts;
  for (ColliderRecord* record : body.attached) {
    if (record->mode != ColliderMode::InBody || !record->shape.shape) continue;
    const Transform& placement = record->collider->transform();
    const glm::quat rotation = placement.rotation();
    const glm::vec3 origin = placement.position() + rotation * record->shape.offset;
    body.solids.push_back(record);
    // Positions are relative to the body object: with the body at (5, 0, 0) and unrotated, a part
    // at (6, 0, 0) gets (1, 0, 0).
    parts.push_back({toBody * (origin - bodyPosition), toBody * rotation});
  }

  btCollisionShape* shape = nullptr;
  // A quaternion with w = 1 and one with w = -1 both mean no rotation. Such a single part can be
  // used directly, with the body's origin moved onto it; a rotated one needs a compound to hold
  // its rotation.
  const bool singleUnrotated = parts.size() == 1 && std::abs(std::abs(parts[0].rotation.w) - 1.0f) < 1e-6f;
  if (parts.empty()) {
    // A body without parts still moves and falls but touches nothing.
    body.emptyShape = std::make_unique<btEmptyShape>();
    shape = body.emptyShape.get();
    body.centerOfMass = glm::vec3(0.0f);
  } else if (singleUnrotated) {
    shape = body.solids.front()->shape.shape.get();
    body.centerOfMass = parts[0].position;
  } else {
    // The centre is the plain average of the part positions, whatever their sizes. Parts at x = 0
    // and x = 2 give a centre of 1 and children at -1 and 1.
    glm::vec3 center(0.0f);
    for (const Part& part : parts) center += part.position;
    center /= static_cast<float>(parts.size());
    body.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i)
      body.compound->addChildShape(MakeTransform(parts[i].position - center, parts[i].rotation),
                                   body.solids[i]->shape.shape.get());
    shape = body.compound.get();
    body.centerOfMass = center;
  }

  body.mass = rigidbody.mass;
  body.drag = rigidbody.drag;
  body.angularDrag = rigidbody.angularDrag;
  body.useGravity = rigidbody.useGravity;
  body.gravity = gravity_;
  btScalar mass = body.mass;
  if (!Finite(mass) || mass <= 0.0f) {
    if (!body.reportedMass)
      Log("Rigidbody on '" + rigidbody.gameObject().name() + "': mass must be a positive number (it is " +
          std::to_string(body.mass) + "); 1 is used");
    // The warning comes once per body, though the body may be rebuilt many times.
    body.reportedMass = true;
    mass = 1.0f;
  }
  btVector3 inertia(0, 0, 0);
  shape->calculateLocalInertia(mass, inertia);
  // No motion state is given: poses are set on the body and read from it directly.
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_startWorldTransform = MakeTransform(bodyPosition + bodyRotation * body.centerOfMass, bodyRotation);
  info.m_linearDamping = std::clamp(body.drag, 0.0f, 1.0f);
  info.m_angularDamping = std::clamp(body.angularDrag, 0.0f, 1.0f);
  info.m_friction = kFriction;
  info.m_restitution = 0.0f;
  info.m_linearSleepingThreshold = kSleepThreshold;
  info.m_angularSleepingThreshold = kSleepThreshold;
  body.body = std::make_unique<btRigidBody>(info);
  btRigidBody& bullet = *body.body;
  bullet.setUserPointer(static_cast<Owner*>(&body));
  // Keeps addRigidBody from putting the world's gravity on the body, so useGravity can be honoured
  // for each body.
  bullet.setFlags(bullet.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  dynamics_->addRigidBody(&bullet);
  bullet.setGravity(ToBullet(body.useGravity ? gravity_ : glm::vec3(0.0f)));
  bullet.setLinearVelocity(body.linearVelocity);
  bullet.setAngularVelocity(body.angularVelocity);
  if (!parts.empty()) {  // small fast pieces must not tunnel through the track
    btVector3 low, high;
    shape->getAabb(btTransform::getIdentity(), low, high);
    const btVector3 extent = high - low;
    const btScalar smallest = std::min({extent.x(), extent.y(), extent.z()});
    // Continuous collision starts when a step moves the body more than half its smallest extent.
    // With a smallest extent of 0.2 that is 0.1 per step, checked with a sphere of radius 0.08
    // that fits inside the shape.
    bullet.setCcdMotionThreshold(smallest * 0.5f);
    bullet.setCcdSweptSphereRadius(smallest * 0.4f);
  }
  bullet.activate(true);
  body.lastWritten = bullet.getWorldTransform();
  body.writtenStamp = transform.changeStamp();
}

// Takes the body out of Bullet and marks it for rebuilding, which also holds when there is no
// Bullet body yet. Velocities are saved first so that a rebuild does not stop the motion. The body
// is removed and freed before the compound or empty shape it points to. The colliders keep their
// mode; callers change it where needed.
void PhysicsWorld::TearDownBody(BodyRecord& body) {
  body.dirty = true;
  if (!body.body) return;
  body.linearVelocity = body.body->getLinearVelocity();
  body.angularVelocity = body.body->getAngularVelocity();
  WakeAround(*body.body);
  dynamics_->removeRigidBody(body.body.get());
  body.body.reset();
  body.compound.reset();
  body.emptyShape.reset();
  body.solids.clear();
}

// Turns everything queued since the last step into velocity changes. Set velocities come first, so
// forces and impulses add to them. With mass 2 and a step of 0.02 s, a force of 10 adds 0.1 and an
// impulse of 4 adds 2. The queue is emptied even when the body cannot use it.
void PhysicsWorld::ApplyPending(BodyRecord& body, float seconds) {
  Rigidbody::Pending& pending = body.rigidbody->pending_;
  if (!pending.any) return;
  if (body.dynamic && body.body) {  // forces on kinematic bodies are dropped
    btRigidBody& bullet = *body.body;
    if (pending.setVelocity) bullet.setLinearVelocity(ToBullet(pending.velocity));
    if (pending.setAngularVelocity) bullet.setAngularVelocity(ToBullet(pending.angularVelocity));
    const btScalar inverseMass = bullet.getInvMass();
    const glm::vec3 linear = (pending.force * inverseMass + pending.acceleration) * seconds +
                             pending.impulse * inverseMass + pending.velocityChange;
    bullet.setLinearVelocity(bullet.getLinearVelocity() + ToBullet(linear));
    const btVector3 angular = bullet.getInvInertiaTensorWorld() * ToBullet(pending.torque * seconds + pending.torqueImpulse) +
                              ToBullet(pending.angularAcceleration * seconds + pending.angularVelocityChange);
    bullet.setAngularVelocity(bullet.getAngularVelocity() + angular);
    bullet.activate(true);
  }
  pending = {};
}

void PhysicsWorld::WriteBack(BodyRecord& body) {
  if (!body.dynamic || !body.body) return;
  const btTransform& pose = body.body->getWorldTransform();
  // A resting body leaves its transform alone, so the change stamp stays and nothing that watches
  // it has work to do.
  if (pose.getOrigin() == body.lastWritten.getOrigin() && pose.getRotation() == body.lastWritten.getRotation()) return;
  const glm::quat rotation = glm::normalize(ToGlm(pose.getRotation()));
  Transform& transform = body.rigidbody->transform();
  // Goes from the centre of mass back to the object's origin: a centre at (0, 1, 0) and a Bullet
  // origin at (0, 3, 0), unrotated, put the object at (0, 2, 0).
  transform.SetPositionAndRotation(ToGlm(pose.getOrigin()) - rotation * body.centerOfMass, rotation);
  body.lastWritten = pose;
  // Tells the next SyncBody that this change was the simulation's own and not a teleport.
  body.writtenStamp = transform.changeStamp();
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::Step(float seconds) {
  Sync(true);
  for (auto& body : bodies_)
    if (body) {
      ApplyPending(*body, seconds);
      // Taken after the pending forces and before Bullet resolves collisions, so it is the speed a
      // body had going into an impact.
      body->velocityBeforeStep = body->body ? body->body->getLinearVelocity() : btVector3(0, 0, 0);
    }
  // With zero substeps allowed, Bullet advances once by exactly `seconds` and carries no leftover
  // time over.
  dynamics_->stepSimulation(seconds, 0, seconds);
  for (auto& body : bodies_)
    if (body) WriteBack(*body);
  dynamics_->updateAabbs();  // queries until the next step see where bodies are now
  contacts_.Gather(*dispatcher_);
  BeginReports();
  const auto& events = contacts_.events();
  // Items are cut where they enter a trigger, and their pieces' hulls are posted to the crew
  // right after: a worker woken now stands ready for them by then.
  const auto entering = [](const PendingEvent& event) { return event.kind == ContactEvent::TriggerEnter; };
  if (std::any_of(events.begin(), events.end(), entering)) WorkCrew::Shared().StandBy();
  // Reports may add or remove colliders. The events hold handles and copied contacts instead of
  // record pointers, so the list can still be read afterwards.
  for (std::size_t i = 0; i < events.size(); ++i) {
    Report(events[i]);
    // A report that cut an item made its pieces' colliders: their hulls start now, while the
    // frame goes on, and are waited for in the next Sync.
    if (colliders_.size() > hullsLookedAt_) {
      // With 10 slots looked at and 3 colliders added by a report, only slots 10 to 12 are
      // examined.
      hullPrebuilds_.Post(colliders_, hullsLookedAt_);
      hullsLookedAt_ = colliders_.size();
    }
  }
  EndReports();
}

// Erasing the empty slots shifts the indices, so this must not run while the lists are being
// walked, and the hull mark has to be set anew.
void PhysicsWorld::EndOfFrame() {
  FlushExits();
  std::erase(colliders_, nullptr);
  std::erase(bodies_, nullptr);
  hullsLookedAt_ = colliders_.size();  // the next Sync looks at every collider anyway
}

// The Bullet bodies ignore the world's value; the next Sync sees that gravity_ differs from the
// one each body stored, sets it and wakes the body.
void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  gravity_ = gravity;
  dynamics_->setGravity(ToBullet(gravity));
}

// Both layers must be from 0 to 31, as they are used as bit shifts. The table is kept symmetric:
// ignoring 3 and 5 sets bit 5 in row 3 and bit 3 in row 5. Existing pairs are filtered again in
// the next Sync.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  const std::uint32_t bitB = 1u << b, bitA = 1u << a;
  auto& rowA = ignoredLayers_[static_cast<std::size_t>(a)];
  auto& rowB = ignoredLayers_[static_cast<std::size_t>(b)];
  rowA = ignore ? rowA | bitB : rowA & ~bitB;
  rowB = ignore ? rowB | bitA : rowB & ~bitA;
  refilterAll_ = true;
}

bool PhysicsWorld::ShouldPair(const Owner& a, const Owner& b) const {
  if (!a.moving && !b.moving) return false;  // two static colliders never meet
  // Parts of one body never meet each other, not even as standalone colliders of a kinematic body.
  // Two owners without a body both have a null key, which must not count as a match.
  if (a.bodyKey && a.bodyKey == b.bodyKey) return false;
  if (!LayersCollide(a.layer, b.layer)) return false;
  // A controller does not collide with objects below its own in the hierarchy; the test is made
  // both ways because the order of a pair is arbitrary.
  if (a.controllerRoot && b.gameObject && b.gameObject->transform().IsChildOf(*a.controllerRoot)) return false;
  if (b.controllerRoot && a.gameObject && a.gameObject->transform().IsChildOf(*b.controllerRoot)) return false;
  return true;
}

// Counts live records only, since removed ones leave null slots until the end of the frame.
std::size_t PhysicsWorld::colliderCount() const {
  return static_cast<std::size_t>(std::count_if(colliders_.begin(), colliders_.end(), [](const auto& r) { return r != nullptr; }));
}

std::size_t PhysicsWorld::bodyCount() const {
  return static_cast<std::size_t>(std::count_if(bodies_.begin(), bodies_.end(), [](const auto& b) { return b != nullptr; }));
}

}  // namespace engine::detail

namespace engine {

// Optional: without it the first world makes its own pools. Calling it again before a world has
// taken the configuration starts nothing new.
void PreparePhysics() {
  auto& ahead = detail::ConfigurationMadeAhead();
  if (!ahead.valid()) ahead = std::async(kBackgroundLaunch, detail::MakeCollisionConfiguration);
  // The crew that builds cut pieces' hulls starts its threads here too, not in the frame of the
  // first trigger the runner enters, which has a worker stand by (a dozen thread starts).
  static std::future<void> crewMadeAhead;
  // The future is never taken, so it stays valid and the crew is started from here only once. It
  // is static because a discarded future of an async launch waits for its work to finish.
  if (!crewMadeAhead.valid()) crewMadeAhead = std::async(kBackgroundLaunch, [] { WorkCrew::Shared(); });
}

}  // namespace engine
