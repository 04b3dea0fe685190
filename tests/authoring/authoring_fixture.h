#pragma once
// A World built in code for the layout operations: rows of items (each with a renderer, as
// collectables have), two-colour cylinders with their three segments, and a log recorder.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "authoring/multi_color_cylinder.h"
#include "engine/app/engine_types.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/game_world.h"

namespace authoringtest {

using testsupport::RegisterAllTypes;

class AuthoringTest : public ::testing::Test {
 protected:
  AuthoringTest() {
    RegisterAllTypes();
    world = std::make_unique<engine::World>();
    testsupport::SetUpWorld(*world, std::nullopt);  // layout needs no screen
  }

  engine::GameObject* Object(const std::string& name, engine::GameObject* parent = nullptr, glm::vec3 position = glm::vec3(0.0f)) {
    engine::GameObject* object = world->CreateObject(name, parent ? &parent->transform() : nullptr);
    object->transform().SetLocalPosition(position);
    return object;
  }
  // An item whose renderer sits on a child "Mesh", as imported models have it.
  engine::GameObject* Item(const std::string& name, engine::GameObject* parent, glm::vec3 position = glm::vec3(0.0f)) {
    engine::GameObject* item = Object(name, parent, position);
    Object("Mesh", item)->AddComponent<engine::MeshRenderer>();
    return item;
  }
  engine::GameObject* Row(const std::string& name, int items, engine::GameObject* parent = nullptr, glm::vec3 position = glm::vec3(0.0f)) {
    engine::GameObject* row = Object(name, parent, position);
    for (int i = 0; i < items; ++i) Item("Item " + std::to_string(i), row, glm::vec3(0.3f * i, 0.0f, 0.0f));
    return row;
  }
  // A cylinder across the track: three segments turned so their local y runs along world x.
  authoring::MultiColorCylinder* Cylinder(const std::string& name, engine::GameObject* parent = nullptr,
                                          glm::vec3 position = glm::vec3(0.0f)) {
    engine::GameObject* root = Object(name, parent, position);
    for (const char* segment : {"End -x", "Middle", "End +x"}) {
      engine::GameObject* part = Object(segment, root);
      part->transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, 90.0f));
      part->transform().SetLocalScale(glm::vec3(0.5f, 1.0f, 0.5f));
      part->AddComponent<engine::MeshRenderer>();
    }
    return root->AddComponent<authoring::MultiColorCylinder>();
  }
  static engine::GameObject& Child(engine::GameObject& parent, std::size_t index) {
    return parent.transform().GetChild(index)->gameObject();
  }

  std::unique_ptr<engine::World> world;
  engine::RecordingLog log;
};

}  // namespace authoringtest
