/*
 * Checks the order in which components receive their callbacks and what holds them back: an open
 * batch, an inactive object or parent, or a disabled component. AddComponent wakes a component at
 * once on an active object, while a LifecycleBatch postpones this until it closes. Start waits for
 * the next frame and comes before the first Update. An ordinary exception is logged and the frame
 * continues, whereas a ContentError leaves World::Frame and stops the world for good.
 */
#include <gtest/gtest.h>

#include "engine/core/content_error.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "recorder.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::World;

TEST(Lifecycle, BatchRunsAwakeAndEnableInCreationOrderThenStartsBeforeFirstUpdate) {
  Journal journal;  // outlives the world, whose shutdown still reports OnDisable/OnDestroy
  World world;
  {
    World::LifecycleBatch batch(world);
    GameObject* a = world.CreateObject("A");
    a->AddComponent<Recorder>(&journal, "a1");
    a->AddComponent<Recorder>(&journal, "a2");
    GameObject* child = world.CreateObject("Child", &a->transform());
    child->AddComponent<Recorder>(&journal, "c");
    EXPECT_TRUE(journal.empty()) << "no callback may run while a batch is open";
  }
  // Each component gets Awake and OnEnable as a pair before the next one wakes, so a1 is already
  // enabled when a2.Awake runs.
  EXPECT_EQ(journal, (Journal{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "c.Awake", "c.OnEnable"}));
  journal.clear();
  world.Frame();
  // All Starts come before the first Update, so an Update can rely on what other components of the
  // batch set up in Start.
  EXPECT_EQ(journal, (Journal{"a1.Start", "a2.Start", "c.Start", "a1.Update", "a2.Update", "c.Update"}));
}

TEST(Lifecycle, DeactivationAndReactivationReachTheSubtreeOnly) {
  Journal journal;  // outlives the world, whose shutdown still reports OnDisable/OnDestroy
  World world;
  GameObject* parent = world.CreateObject("Parent");
  GameObject* child = world.CreateObject("Child", &parent->transform());
  GameObject* offChild = world.CreateObject("Off", &parent->transform());
  // Switched off before its Recorder is added; on an active object AddComponent would have run
  // Awake already.
  offChild->SetActive(false);
  child->AddComponent<Recorder>(&journal, "c");
  offChild->AddComponent<Recorder>(&journal, "off");
  EXPECT_EQ(journal, (Journal{"c.Awake", "c.OnEnable"})) << "an inactive object is not awoken";

  journal.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // activeSelf is the object's own switch and activeInHierarchy also depends on its parents. The
  // own switch keeps its value, which is how the child comes back with its parent.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(journal, (Journal{"c.OnDisable"}));

  journal.clear();
  parent->SetActive(true);
  EXPECT_EQ(journal, (Journal{"c.OnEnable"})) << "the switched-off child stays asleep";
  offChild->SetActive(true);
  // The first activation brings the Awake that was held back, whereas "c" got only OnEnable when
  // it returned.
  EXPECT_EQ(journal, (Journal{"c.OnEnable", "off.Awake", "off.OnEnable"}));
}

TEST(Lifecycle, DisabledComponentIsAwokenButNotStartedUntilEnabled) {
  Journal journal;  // outlives the world, whose shutdown still reports OnDisable/OnDestroy
  World world;
  GameObject* object = world.CreateObject("A");
  // The raw pointer is kept so the component can be disabled before it joins the object; ownership
  // passes on to AddComponent just below.
  auto* recorder = std::make_unique<Recorder>(&journal, "r").release();
  recorder->SetEnabled(false);
  object->AddComponent(std::unique_ptr<engine::Component>(recorder));
  world.Frames(2);
  EXPECT_EQ(journal, (Journal{"r.Awake"}));
  recorder->SetEnabled(true);
  world.Frame();
  // Awake is not repeated, and Start runs only now, in the first frame after enabling.
  EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
}

TEST(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
  Journal journal;  // outlives the world, whose shutdown still reports OnDisable/OnDestroy
  World world;
  GameObject* hidden = world.CreateObject("Hidden");
  hidden->SetActive(false);
  GameObject* object = world.CreateObject("Object");
  object->AddComponent<Recorder>(&journal, "r");
  object->transform().SetParent(&hidden->transform());
  // The parent's state takes effect within SetParent; no frame runs before this check.
  EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.OnDisable"}));
}

TEST(Lifecycle, ExceptionInCallbackIsLoggedAndTheFrameGoesOn) {
  struct Throwing : engine::Component {
    void Update() override { throw std::runtime_error("Intersect outside of line"); }
  };
  Journal journal;  // outlives the world, whose shutdown still reports OnDisable/OnDestroy
  World world;
  engine::RecordingLog log;
  // Bad is created ahead of Good, so its Update throws first and Good's Update shows that the loop
  // carried on.
  world.CreateObject("Bad")->AddComponent<Throwing>();
  world.CreateObject("Good")->AddComponent<Recorder>(&journal, "good");
  world.Frame();
  EXPECT_TRUE(log.Contains("Intersect outside of line"));
  EXPECT_TRUE(log.Contains("Update"));
  EXPECT_NE(std::find(journal.begin(), journal.end(), "good.Update"), journal.end());
}

// A content problem is no error to log and play on with: the frame ends with it, nothing runs
// after it, and it is the only thing said (found in Start, in Awake within a batch, in a routine).
TEST(Lifecycle, AContentErrorEndsTheFrameWithItAndNothingRunsAfterIt) {
  struct Faulty : engine::Component {
    std::string where;
    void Awake() override {
      if (where == "Awake") throw engine::ContentError("levels is empty");
    }
    void Start() override {
      if (where == "Start") throw engine::ContentError("levels is empty");
      if (where == "routine") StartRoutine("Check", Check());
    }
    engine::Routine Check() {
      // Puts the throw one frame after Start, so that it comes from a resumed routine and not from
      // within Start itself.
      co_await engine::NextFrame();
      throw engine::ContentError("levels is empty");
    }
  };
  for (const std::string where : {"Awake", "Start", "routine"}) {
    SCOPED_TRACE(where);
    Journal journal;
    World world;
    engine::RecordingLog log;
    {
      // Without the batch, Awake would run inside AddComponent, before "where" is set, and the
      // Awake case would never throw.
      World::LifecycleBatch batch(world);
      auto* faulty = world.CreateObject("Setter")->AddComponent<Faulty>();
      faulty->where = where;
      world.CreateObject("Later")->AddComponent<Recorder>(&journal, "later");
    }
    const bool fromAwake = where == "Awake";
    // The routine case needs a frame to run Start and reach its wait; the second frame resumes it
    // and throws. The other two cases already throw in the first.
    const int framesBefore = where == "routine" ? 1 : 0;
    for (int frame = 0; frame < framesBefore; ++frame) world.Frame();
    journal.clear();
    try {
      world.Frame();
      ADD_FAILURE() << "the frame went on";
    } catch (const engine::ContentError& error) {
      EXPECT_STREQ(error.what(), "levels is empty");
    }
    // Only the Awake case demands an empty journal; there "later" must not even be woken.
    EXPECT_TRUE(journal.empty() || !fromAwake) << "no callback runs after a problem found in Awake";
    const Journal afterProblem = journal;
    EXPECT_THROW(world.Frame(), engine::ContentError) << "a later frame does not play on";
    EXPECT_EQ(journal, afterProblem) << "no callback runs in a later frame";
    // front() is evaluated only when the check fails, and then there is at least one line to show.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  }
}

}  // namespace
}  // namespace enginetest
