#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "recorder.h"

namespace enginetest {
namespace {

// Work run at the end of a frame (a scene switch) can create objects whose Awake destroys them
// again; they must be gone before the next frame, never receiving Start or Update.
TEST(EndOfFrame, DestroysRequestedByEndOfFrameWorkAreFreedInTheSameFrame) {
  engine::World world;
  Journal journal;
  engine::Handle<engine::GameObject> created;
  world.RunAtEndOfFrame([&] {
    engine::GameObject* object = world.CreateObject("Duplicate");
    object->AddComponent<Recorder>(&journal, "dup");
    world.Destroy(object);
    created = object;
  });
  world.Frame();
  EXPECT_FALSE(created) << "freed at the end of the frame that created it";
  world.Frame();
  EXPECT_EQ(journal, (Journal{"dup.Awake", "dup.OnEnable", "dup.OnDisable", "dup.OnDestroy"}));
}

}  // namespace
}  // namespace enginetest
