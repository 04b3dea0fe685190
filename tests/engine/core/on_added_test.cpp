#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"

namespace enginetest {
namespace {

// Records whether OnAdded ran and whether it ran before Awake.
struct Fitting : engine::Component {
  int onAddedCalls = 0;
  bool addedBeforeAwake = false;
  void OnAdded() override { ++onAddedCalls; }
  void Awake() override { addedBeforeAwake = onAddedCalls == 1; }
};

TEST(OnAdded, RunsForCodeAddsBeforeAwakeButNotForAttachedInstances) {
  engine::World world;
  engine::GameObject* object = world.CreateObject("A");
  auto* added = object->AddComponent<Fitting>();
  EXPECT_EQ(added->onAddedCalls, 1);
  EXPECT_TRUE(added->addedBeforeAwake);

  // Copies and file-loaded components arrive through the unique_ptr form: settings stay theirs.
  auto* attached = static_cast<Fitting*>(object->AddComponent(std::make_unique<Fitting>()));
  EXPECT_EQ(attached->onAddedCalls, 0);

  // Templates get no lifecycle callbacks, but a code-added component still derives its settings.
  auto* onTemplate = world.CreateTemplate("T")->AddComponent<Fitting>();
  EXPECT_EQ(onTemplate->onAddedCalls, 1);
  EXPECT_FALSE(onTemplate->addedBeforeAwake) << "no Awake on a template";
}

}  // namespace
}  // namespace enginetest
