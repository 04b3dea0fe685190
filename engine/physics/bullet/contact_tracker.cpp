/*
 * Turns the contact points Bullet holds after a step into one sorted list of touching collider
 * pairs, then merges that list with the previous step's to find what began, continued or ended.
 * Resolve maps Bullet objects back to collider records, and Gather does the rest and ends by
 * making this step's list the one to compare with next time. The pairs hold raw record pointers,
 * so Forget must run before a record is destroyed.
 */
#include "engine/physics/bullet/contact_tracker.h"

#include <algorithm>

#include "engine/physics/bullet/bullet_math.h"

namespace engine::detail {
namespace {
bool Before(const TouchingPair& a, const TouchingPair& b) {
  if (a.low->serial != b.low->serial) return a.low->serial < b.low->serial;
  return a.high->serial < b.high->serial;
}
}  // namespace

// A standalone object stands for its own collider. A body stands for its parts: with a compound,
// the child index picks from `solids`, which has the order the children were added in; without
// one, the index is ignored and the single part is the answer.
ColliderRecord* ContactTracker::Resolve(const btCollisionObject* object, int childIndex) {
  auto* owner = static_cast<Owner*>(object->getUserPointer());
  if (!owner) return nullptr;
  if (owner->kind == Owner::Kind::Collider) return static_cast<ColliderRecord*>(owner);
  auto* body = static_cast<BodyRecord*>(owner);
  if (body->solids.empty()) return nullptr;
  if (!body->compound) return body->solids.front();
  if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= body->solids.size()) return nullptr;
  return body->solids[static_cast<std::size_t>(childIndex)];
}

void ContactTracker::Gather(btDispatcher& dispatcher) {
  gathered_.clear();
  points_.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    const int points = manifold->getNumContacts();
    TouchingPair* last = nullptr;  // the points of one manifold mostly belong to one pair
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& point = manifold->getContactPoint(j);
      ColliderRecord* a = Resolve(manifold->getBody0(), point.m_index0);
      ColliderRecord* b = Resolve(manifold->getBody1(), point.m_index1);
      if (!a || !b || a == b) continue;
      const bool trigger = a->trigger || b->trigger;
      // Triggers need real overlap, while solids count from a small gap: at a distance of 0.005 a
      // solid pair touches and a trigger pair does not.
      if (point.getDistance() > (trigger ? btScalar(0) : kTouchDistance)) continue;
      const bool aLow = a->serial < b->serial;
      ColliderRecord* low = aLow ? a : b;
      ColliderRecord* high = aLow ? b : a;
      if (!last || last->low != low || last->high != high) {
        gathered_.push_back(TouchingPair{low, high, trigger, static_cast<std::uint32_t>(points_.size()), 0});
        last = &gathered_.back();
        // Each new pair reserves a full block of kMaxContacts points, so firstPoint stays valid as
        // an index however many points follow.
        points_.resize(points_.size() + Collision::kMaxContacts);
      }
      if (last->pointCount == Collision::kMaxContacts) continue;
      // Bullet's normal points from body 1 towards body 0, that is towards `a`.
      const glm::vec3 towardsA = ToGlm(point.m_normalWorldOnB);
      // Normals must point towards `low`; Bullet's points towards `a`, so it is flipped when `a`
      // is the higher one.
      points_[last->firstPoint + last->pointCount++] =
          ContactPoint{ToGlm(point.getPositionWorldOnA()), aLow ? towardsA : -towardsA, point.getDistance()};
    }
  }
  std::sort(gathered_.begin(), gathered_.end(), Before);
  // One entry per collider pair (a pair spread over manifolds keeps its first manifold's points).
  std::size_t kept = 0;
  for (std::size_t i = 0; i < gathered_.size(); ++i) {
    if (kept > 0 && gathered_[kept - 1].SameColliders(gathered_[i])) continue;
    gathered_[kept++] = gathered_[i];
  }
  gathered_.resize(kept);

  // Compare with the previous step's pairs (both sorted).
  changes_.clear();
  // Merge of two sorted lists. With trigger pairs (1,2), (1,4) before and (1,4), (3,5) now, it
  // yields an exit for (1,2), a stay for (1,4) and an enter for (3,5). The changes point into both
  // lists, so neither may be resized until the events are filled.
  std::size_t p = 0, c = 0;
  while (p < pairs_.size() || c < gathered_.size()) {
    const bool takePrevious = c == gathered_.size() || (p < pairs_.size() && Before(pairs_[p], gathered_[c]));
    const bool takeCurrent = p == pairs_.size() || (c < gathered_.size() && Before(gathered_[c], pairs_[p]));
    if (takePrevious) {
      if (pairs_[p].trigger) changes_.push_back({ContactEvent::TriggerExit, &pairs_[p]});
      ++p;
    } else if (takeCurrent) {
      const TouchingPair& now = gathered_[c];
      changes_.push_back({now.trigger ? ContactEvent::TriggerEnter : ContactEvent::CollisionEnter, &now});
      ++c;
    } else {  // in both
      const TouchingPair& before = pairs_[p];
      const TouchingPair& now = gathered_[c];
      // A solid pair that stays solid reports nothing; a pair whose trigger flag flipped is
      // reported as leaving one kind and entering the other.
      if (before.trigger && now.trigger) changes_.push_back({ContactEvent::TriggerStay, &now});
      if (!before.trigger && now.trigger) changes_.push_back({ContactEvent::TriggerEnter, &now});
      if (before.trigger && !now.trigger) {
        changes_.push_back({ContactEvent::TriggerExit, &before});
        changes_.push_back({ContactEvent::CollisionEnter, &now});
      }
      ++p;
      ++c;
    }
  }

  events_.clear();
  for (ContactEvent kind : {ContactEvent::TriggerExit, ContactEvent::TriggerEnter, ContactEvent::TriggerStay,
                            ContactEvent::CollisionEnter})
    for (const Change& change : changes_) {
      if (change.kind != kind) continue;
      const TouchingPair& pair = *change.pair;
      if (kind == ContactEvent::CollisionEnter) {
        // Collision enters are reported only when at least one side is part of a dynamic body.
        const bool dynamicSide = (pair.low->mode == ColliderMode::InBody) || (pair.high->mode == ColliderMode::InBody);
        if (!dynamicSide) continue;
      }
      PendingEvent event;
      event.kind = kind;
      event.low = pair.low->collider;
      event.high = pair.high->collider;
      if (kind == ContactEvent::CollisionEnter) {
        event.contactCount = static_cast<int>(pair.pointCount);
        std::copy_n(points_.begin() + pair.firstPoint, pair.pointCount, event.contacts);
      }
      events_.push_back(event);
    }
  pairs_.swap(gathered_);
}

void ContactTracker::Forget(const ColliderRecord& record,
                            std::vector<std::pair<Handle<Collider>, Handle<Collider>>>& exits) {
  // Erasing keeps the rest in order, which the next merge relies on. Solid pairs go without a
  // report.
  std::erase_if(pairs_, [&](const TouchingPair& pair) {
    if (pair.low != &record && pair.high != &record) return false;
    if (pair.trigger) {
      const ColliderRecord* partner = pair.low == &record ? pair.high : pair.low;
      exits.emplace_back(partner->collider, record.collider);
    }
    return true;
  });
}

}  // namespace engine::detail
