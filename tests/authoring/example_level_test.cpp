// The example level in content/ is the result of its own layout operations: running each of them
// again changes nothing, so the file shows level designers exactly what the operations produce.
#include <gtest/gtest.h>

#include <string>

#include "authoring_fixture.h"
#include "engine/core/type_registry.h"
#include "engine/scene/prefab_library.h"
#include "engine/scene/scene_file.h"

namespace {

using authoringtest::AuthoringTest;

TEST_F(AuthoringTest, TheExampleLevelIsAFixedPointOfItsOperations) {
  engine::GameObject* level = world->Instantiate(*world->GetSystem<engine::PrefabLibrary>().Load("levels/authoring_example.json"));
  const struct {
    const char* object;
    const char* type;
    const char* operation;
  } steps[] = {{"Row", "Reposition", "RepositionChildren"},
               {"ThreeLaneBlock", "ThreeRowReposition", "Reposition"},
               {"MultiGroup", "MultiGroupScript", "SetCollectableDistance"},
               {"TwoColourCylinder", "MultiColorCylinder", "AlignColors"},
               {"Obstacles", "RodOverObstacleScript", "Set"}};
  const engine::SceneJson before = engine::SaveObject(*level);
  for (const auto& step : steps) {
    engine::Transform* object = level->transform().Find(step.object);
    ASSERT_NE(object, nullptr) << step.object;
    const engine::TypeInfo* type = engine::TypeRegistry::Global().Find(step.type);
    engine::Component* component = nullptr;
    for (const auto& each : object->gameObject().components())
      if (engine::TypeRegistry::Global().FindFor(*each) == type) component = each.get();
    ASSERT_NE(component, nullptr) << step.object;
    type->methods.at(step.operation)(*component);
  }
  EXPECT_EQ(engine::SaveObject(*level), before);
}

}  // namespace
