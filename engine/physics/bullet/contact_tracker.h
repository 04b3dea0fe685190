#pragma once
// Turns Bullet's contact manifolds into enter / stay / exit reports (engine-internal).
//
// After each step Gather collects the touching collider pairs, sorted by the colliders' enabling
// order (so reports never depend on addresses), and compares them with the previous step's.

#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/handle.h"
#include "engine/physics/bullet/records.h"
#include "engine/physics/contact.h"

namespace engine::detail {

struct TouchingPair {
  ColliderRecord* low = nullptr;   // the earlier enabled collider
  ColliderRecord* high = nullptr;
  bool trigger = false;
  // Contact points (normals from `high` towards `low`) in the tracker's point list.
  std::uint32_t firstPoint = 0;
  std::uint32_t pointCount = 0;

  bool SameColliders(const TouchingPair& other) const { return low == other.low && high == other.high; }
};

enum class ContactEvent { TriggerExit, TriggerEnter, TriggerStay, CollisionEnter };

struct PendingEvent {
  ContactEvent kind;
  Handle<Collider> low;
  Handle<Collider> high;
  // CollisionEnter: the contacts, normals pointing from `high` towards `low`.
  int contactCount = 0;
  ContactPoint contacts[Collision::kMaxContacts];
};

class ContactTracker {
 public:
  // Solid colliders closer than this count as touching.
  static constexpr btScalar kTouchDistance = 0.01f;

  // Reads every manifold of `dispatcher`; fills events() in report order: exits, enters, stays,
  // collision enters, each in pair order.
  void Gather(btDispatcher& dispatcher);
  const std::vector<PendingEvent>& events() const { return events_; }
  const std::vector<TouchingPair>& current() const { return pairs_; }

  // Forgets every pair of `record` (it leaves the simulation) and appends, for each trigger
  // pair, the partner that stays and the one that goes.
  void Forget(const ColliderRecord& record, std::vector<std::pair<Handle<Collider>, Handle<Collider>>>& exits);
  void Clear() { pairs_.clear(); }

  // The collider a Bullet object and its compound child stand for, or null.
  static ColliderRecord* Resolve(const btCollisionObject* object, int childIndex);

 private:

  std::vector<TouchingPair> pairs_;     // touching after the last step, sorted
  std::vector<TouchingPair> gathered_;  // scratch for this step
  std::vector<ContactPoint> points_;    // of gathered_ (only pairs_ of this step refer to it)
  struct Change {
    ContactEvent kind;
    const TouchingPair* pair;
  };
  std::vector<Change> changes_;  // scratch for this step
  std::vector<PendingEvent> events_;
};

}  // namespace engine::detail
