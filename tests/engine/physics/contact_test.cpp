/*
 * Checks which contact reports arrive, on which object, in what order and how often. Most tests
 * attach a ContactLog to one or both sides, step the scene and compare the journal with the exact
 * lines expected, so a missing, doubled or misplaced report fails. The later tests change the
 * world from inside a handler, by destroying or deactivating what was touched, to pin down when
 * such a change takes effect. Reports come during Steps, except for the exit caused by
 * deactivating an object, which is expected at once.
 */
#include <gtest/gtest.h>

#include "physics_scene.h"

namespace physicstest {
namespace {

TEST(Contacts, TriggerReportsEnterThenStayThenExitToBothSides) {
  PhysicsScene scene;
  Journal ballJournal, zoneJournal;
  // Spans y from -0.25 to 0.25 and there is no ground, so the ball enters from above, leaves below
  // and keeps falling.
  engine::GameObject* zone = scene.Box("Zone", glm::vec3(0), glm::vec3(2, 0.5f, 2), Body::None, true);
  zone->AddComponent<ContactLog>(&zoneJournal);
  engine::GameObject* ball = scene.Sphere("Ball", glm::vec3(0, 2, 0), 0.25f, Body::Dynamic);
  ball->AddComponent<ContactLog>(&ballJournal);
  scene.Steps(60);  // falls through the zone: triggers never block

  // Fatal on purpose: front() and back() below need entries, and at least one Stay must lie
  // between Enter and Exit.
  ASSERT_GE(ballJournal.size(), 3u);
  EXPECT_EQ(ballJournal.front(), "Enter Zone");
  EXPECT_EQ(ballJournal.back(), "Exit Zone");
  for (std::size_t i = 1; i + 1 < ballJournal.size(); ++i) EXPECT_EQ(ballJournal[i], "Stay Zone");
  // Both sides hear of the same steps, so the two journals have equal length.
  ASSERT_EQ(zoneJournal.size(), ballJournal.size());
  EXPECT_EQ(zoneJournal.front(), "Enter Ball");
  EXPECT_EQ(zoneJournal.back(), "Exit Ball");
  EXPECT_LT(ball->transform().position().y, -1.0f);
}

TEST(Contacts, StaticCollidersNeverReportToEachOther) {
  PhysicsScene scene;
  Journal journal;
  scene.Box("Zone", glm::vec3(0), glm::vec3(2), Body::None, true)->AddComponent<ContactLog>(&journal);
  // Overlaps the zone, x from 0 to 1 inside -1 to 1, so the silence is due to neither having a
  // body and not to distance.
  scene.Box("Wall", glm::vec3(0.5f, 0, 0), glm::vec3(1))->AddComponent<ContactLog>(&journal);
  scene.Steps(3);
  EXPECT_TRUE(journal.empty());
}

TEST(Contacts, CollisionEnterIsReportedOnceWithTheOtherColliderAndAnUpwardNormal) {
  PhysicsScene scene;
  Journal crateJournal, groundJournal;
  scene.Ground()->AddComponent<ContactLog>(&groundJournal);
  engine::GameObject* crate = scene.Box("Crate", glm::vec3(0, 1, 0), glm::vec3(1), Body::Dynamic);
  auto* log = crate->AddComponent<ContactLog>(&crateJournal);
  scene.Steps(100);
  // Compares the whole journal: the crate lies on the ground for many of the 100 steps, yet only
  // the first touch is written.
  EXPECT_EQ(crateJournal, Journal{"Collision Ground"});
  EXPECT_EQ(groundJournal, Journal{"Collision Crate"});
  // Guards GetContact(0), which needs at least one contact.
  ASSERT_GT(log->lastCollision.contactCount, 0);
  EXPECT_GT(log->lastCollision.GetContact(0).normal.y, 0.9f) << "out of the ground, towards the crate";
  // The sign fixes the convention, the other's velocity minus one's own: the ground's 0 minus the
  // crate's downward speed is positive.
  EXPECT_GT(log->lastCollision.relativeVelocity.y, 1.0f) << "the ground seen from the falling crate comes up";
}

// Destroys the collider it touches, in the callback, as a cut replaces a piece's collider.
struct RemovesWhatItTouches : engine::Component {
  // Destroys the collider component alone; the object it sat on stays.
  void OnCollisionEnter(const engine::Collision& collision) override { engine::Destroy(collision.collider); }
};

TEST(Contacts, ColliderRemovedDuringACallbackIsGoneTheNextFrame) {
  PhysicsScene scene;
  engine::GameObject* ground = scene.Ground();
  // A handle and not a plain pointer, because it turns false once the collider is freed, which the
  // loop below relies on.
  engine::Handle<engine::Collider> groundCollider = ground->GetComponent<engine::Collider>();
  engine::GameObject* crate = scene.Box("Crate", glm::vec3(0, 0.55f, 0), glm::vec3(1), Body::Dynamic);
  crate->AddComponent<RemovesWhatItTouches>();
  // The frame limit ends the loop if the crate never lands, so a failure shows up in the
  // expectation after it and not as a hang.
  while (groundCollider && scene.world.time().frameCount < 50) {
    // Cast at x = 5, z = 5, well away from the crate, so only the ground can answer.
    EXPECT_TRUE(engine::Physics::Raycast(glm::vec3(5, 5, 5), glm::vec3(0, -1, 0))) << "there until the frame ends";
    scene.Steps(1);
  }
  EXPECT_FALSE(groundCollider);
  EXPECT_FALSE(engine::Physics::Raycast(glm::vec3(5, 5, 5), glm::vec3(0, -1, 0)));
  scene.Steps(30);
  EXPECT_LT(crate->transform().position().y, -1.0f) << "nothing holds the crate any more";
}

TEST(Contacts, TriggerExitGoesToTheSideThatStaysWhenTheOtherIsDeactivatedOrDestroyed) {
  PhysicsScene scene;
  Journal runnerJournal, zoneJournal;
  // The capsule reaches from y = 0 to 2 and the zone from -0.5 to 2.5, so they overlap from the
  // first step without anything moving.
  scene.Controller(glm::vec3(0), &runnerJournal);
  engine::GameObject* zone = scene.Box("Zone", glm::vec3(0, 1, 0), glm::vec3(3), Body::None, true);
  zone->AddComponent<ContactLog>(&zoneJournal);
  scene.Steps(1);
  EXPECT_EQ(runnerJournal, Journal{"Enter Zone"});

  zone->SetActive(false);
  // Read with no step in between: deactivating delivers the exit before SetActive returns.
  EXPECT_EQ(runnerJournal.back(), "Exit Zone");
  zone->SetActive(true);
  scene.Steps(1);
  EXPECT_EQ(runnerJournal.back(), "Enter Zone");

  // Emptied so that what follows shows only the reports caused by Destroy.
  zoneJournal.clear();
  runnerJournal.clear();
  engine::Destroy(zone);
  scene.Steps(1);  // no stay with an object on its way out; the exit comes when it is freed
  EXPECT_EQ(runnerJournal, Journal{"Exit Zone"});
  EXPECT_TRUE(zoneJournal.empty()) << "a destroyed object hears nothing more";
  // Further steps must not deliver a second exit.
  scene.Steps(2);
  EXPECT_EQ(runnerJournal.size(), 1u);
}

// Deactivates the zone it enters: the exit must wait until this report has returned.
struct LeavesByDeactivating : engine::Component {
  // Must be set right after the component is added, as the handler uses it without a check.
  Journal* journal = nullptr;
  void OnTriggerEnter(engine::Collider& other) override {
    other.gameObject().SetActive(false);
    // Written after SetActive returns, so an exit delivered on the spot would stand before this
    // line in the journal.
    journal->push_back("handler returns");
  }
};

TEST(Contacts, ExitCausedInsideAReportWaitsForIt) {
  PhysicsScene scene;
  Journal journal;
  // Controller() has already attached a ContactLog to the same journal; it comes first on the
  // object, so "Enter Zone" is written before this handler runs.
  scene.Controller(glm::vec3(0), &journal)->gameObject().AddComponent<LeavesByDeactivating>()->journal = &journal;
  scene.Box("Zone", glm::vec3(0, 1, 0), glm::vec3(3), Body::None, true);
  scene.Steps(2);
  EXPECT_EQ(journal, (Journal{"Enter Zone", "handler returns", "Exit Zone"}));
}

TEST(Contacts, ReportsReachTheBodyObjectOfAChildCollider) {
  PhysicsScene scene;
  Journal journal;
  scene.Ground();
  engine::GameObject* root = scene.world.CreateObject("Ball");
  root->transform().SetPosition(glm::vec3(0, 1, 0));
  root->AddComponent<engine::Rigidbody>();
  root->AddComponent<ContactLog>(&journal);
  // Has the collider but neither body nor log; both sit on the parent, which is where the report
  // must arrive.
  engine::GameObject* child = scene.world.CreateObject("Body", &root->transform());
  child->AddComponent<engine::SphereCollider>()->radius = 0.3f;
  scene.Steps(60);
  EXPECT_EQ(journal, Journal{"Collision Ground"});
  EXPECT_NEAR(child->transform().position().y, 0.3f, 0.02f) << "the child collider carries the body";
}

}  // namespace
}  // namespace physicstest
