// Removing one component at once: its OnDisable and OnDestroy run during the call, handles to it
// read as null right away, the object and its other components stay, and a component that never
// woke (inside a lifecycle batch) goes without callbacks.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "recorder.h"

namespace {

using enginetest::Journal;
using enginetest::Recorder;

TEST(DestroyImmediateComponent, RemovesOnlyThatComponentNow) {
  Journal journal;  // outlives the world, whose teardown still reports to it
  engine::World world;
  engine::GameObject* object = world.CreateObject("Rod");
  auto* first = object->AddComponent<Recorder>(&journal, "first");
  object->AddComponent<Recorder>(&journal, "second");
  const engine::Handle<Recorder> handle = first;
  journal.clear();

  world.DestroyImmediate(first);
  EXPECT_EQ(journal, (Journal{"first.OnDisable", "first.OnDestroy"}));
  EXPECT_FALSE(handle);
  ASSERT_EQ(object->components().size(), 1u);
  EXPECT_EQ(static_cast<Recorder*>(object->components()[0].get())->label, "second");
  world.Frame();  // the frame goes on without the removed component
  EXPECT_EQ(journal.back(), "second.Update");
}

TEST(DestroyImmediateComponent, AComponentThatNeverWokeGetsNoCallbacks) {
  Journal journal;  // outlives the world, whose teardown still reports to it
  engine::World world;
  {
    engine::World::LifecycleBatch batch(world);
    engine::GameObject* object = world.CreateObject("Rod");
    world.DestroyImmediate(object->AddComponent<Recorder>(&journal, "sleeper"));
    EXPECT_TRUE(object->components().empty());
  }
  EXPECT_TRUE(journal.empty());
}

}  // namespace
