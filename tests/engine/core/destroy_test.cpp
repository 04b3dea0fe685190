/*
 * Frees objects and components in several ways and checks when they go, which callbacks they get
 * and what handles to them report. Destroy only records a request: the target stays usable until
 * the running World::Frame reaches its end, when OnDisable and OnDestroy run and handles turn
 * null. The World's destructor frees what is left the same way, so a Journal has to be declared
 * before the World that reports to it.
 */
#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "engine/core/world.h"
#include "recorder.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::World;

TEST(Destroy, IsDeferredToTheEndOfTheFrameAndNullsHandles) {
  struct DestroysInUpdate : engine::Component {
    engine::ObjectRef target;
    bool sawTargetAfterDestroy = false;
    void Update() override {
      if (!target) return;
      engine::Destroy(target.get());
      sawTargetAfterDestroy = static_cast<bool>(target);  // still there until the frame ends
    }
  };
  Journal journal;  // outlives the world, whose shutdown still reports OnDisable/OnDestroy
  World world;
  GameObject* parent = world.CreateObject("Parent");
  GameObject* child = world.CreateObject("Child", &parent->transform());
  parent->AddComponent<Recorder>(&journal, "p");
  child->AddComponent<Recorder>(&journal, "c");
  auto* killer = world.CreateObject("Killer")->AddComponent<DestroysInUpdate>();
  killer->target = parent;
  // Handles are taken before the frame because the raw child pointer dangles once the parent's
  // subtree is freed; only a handle can still be asked afterwards.
  Handle<GameObject> childHandle = child;
  Handle<Recorder> recorderHandle = child->GetComponent<Recorder>();

  world.Frame();
  EXPECT_TRUE(killer->sawTargetAfterDestroy);
  EXPECT_FALSE(killer->target);
  EXPECT_FALSE(childHandle) << "children go with their parent";
  EXPECT_FALSE(recorderHandle);
  // Disable runs for the whole subtree before any OnDestroy.
  const Journal tail(journal.end() - 4, journal.end());
  EXPECT_EQ(tail, (Journal{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
  // Three objects were created and two freed, so Killer alone remains.
  EXPECT_EQ(world.objectCount(), 1u);
}

TEST(Destroy, WorldShutdownFreesEveryRootEvenWhenOnDestroyCreatesObjects) {
  struct SpawnsOnDestroy : engine::Component {
    void OnDestroy() override {
      // Enough new objects to move the World's object list.
      for (int i = 0; i < 64; ++i) world().CreateObject("Spawned");
    }
  };
  // The inner block ends the World's life while the journal still exists, since the entries
  // counted below are written by the World's destructor.
  Journal journal;
  {
    World world;
    world.CreateObject("Spawner")->AddComponent<SpawnsOnDestroy>();
    for (int i = 0; i < 7; ++i) world.CreateObject("Root")->AddComponent<Recorder>(&journal, std::to_string(i));
    world.Frame();
    journal.clear();
  }
  int destroyed = 0;
  // Spawned objects carry no Recorder, so however many are created during shutdown, only the seven
  // roots add to the count.
  for (const std::string& line : journal) destroyed += line.ends_with(".OnDestroy") ? 1 : 0;
  EXPECT_EQ(destroyed, 7);
}

TEST(Destroy, ComponentAloneLeavesItsObject) {
  Journal journal;  // outlives the world, whose shutdown still reports OnDisable/OnDestroy
  World world;
  GameObject* object = world.CreateObject("A");
  auto* recorder = object->AddComponent<Recorder>(&journal, "r");
  Handle<Recorder> handle = recorder;
  engine::Destroy(recorder);
  // The request alone changes nothing yet; the handle turns null in the frame that follows.
  EXPECT_TRUE(handle);
  world.Frame();
  EXPECT_FALSE(handle);
  EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(journal.back(), "r.OnDestroy");
}

TEST(Destroy, DelayedDestroyWaitsForItsTime) {
  World world;
  world.SetFixedFrameTime(0.1f);
  Handle<GameObject> object = world.CreateObject("A");
  world.Destroy(object.get(), 0.35f);
  // At 0.1 s a frame, three frames reach 0.3 s, short of 0.35 s; the fourth reaches 0.4 s and
  // frees the object.
  world.Frames(3);
  EXPECT_TRUE(object);
  world.Frame();
  EXPECT_FALSE(object);
}

TEST(Destroy, DestroyedComponentsHandlersNeverRun) {
  struct Listener : engine::Component {
    int calls = 0;
  };
  World world;
  engine::Event<> event;
  auto* listener = world.CreateObject("L")->AddComponent<Listener>();
  int calls = 0;
  // Passing the listener as second argument ties the handler to that component's life, so the
  // later Raise skips it without an explicit Unsubscribe.
  event.Subscribe([&calls] { ++calls; }, listener);
  engine::Destroy(&listener->gameObject());
  world.Frame();
  event.Raise();
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

TEST(Destroy, ComponentWhoseOnDestroyFreesItsObjectAtOnce) {
  struct FreesItsObject : engine::Component {
    // Points at a counter outside the component, because the component is gone by the time the
    // test reads it.
    int* calls = nullptr;
    void OnDestroy() override {
      ++*calls;
      // Frees the owning object while one of its components is still inside OnDestroy. The count
      // of 1 shows that this nested removal does not call OnDestroy a second time.
      world().DestroyImmediate(&gameObject());
    }
  };
  int calls = 0;
  engine::World world;
  engine::Handle<engine::GameObject> object = world.CreateObject("A");
  auto* component = object->AddComponent<FreesItsObject>();
  component->calls = &calls;
  world.Destroy(component);
  world.Frame();
  EXPECT_FALSE(object);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace enginetest
