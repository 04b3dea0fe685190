#pragma once
// What the game's scene tests share: every engine and game type registered once, and a World set
// up as the suites build theirs (fixed 1/60 s frames; headless, with a phone's portrait screen so
// cameras and the UI have a size).

#include <optional>

#include <glm/glm.hpp>

#include "engine/app/engine_types.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "game/game_types.h"

namespace testsupport {

inline constexpr float kFrameTime = 1.0f / 60.0f;
inline constexpr glm::ivec2 kPortraitScreen{540, 960};

// Registers the engine's and the game's component types in the global registry, once per program.
inline void RegisterAllTypes() {
  static const bool registered = [] {
    engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    engine::RegisterEngineTypes(registry);
    game::RegisterGameTypes(registry);
    return true;
  }();
  (void)registered;
}

// Fixed frames of kFrameTime; with a screen size, headless rendering at that size too.
inline void SetUpWorld(engine::World& world, std::optional<glm::ivec2> screen = kPortraitScreen) {
  world.SetFixedFrameTime(kFrameTime);
  if (screen) world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize(*screen);
}

// A camera tagged "MainCamera" at `position`, turned by `euler` degrees.
inline engine::Camera* AddMainCamera(engine::World& world, glm::vec3 position, glm::vec3 euler) {
  engine::GameObject* object = world.CreateObject("Main Camera");
  object->SetTag("MainCamera");
  object->transform().SetPosition(position);
  object->transform().SetLocalEulerAngles(euler);
  return object->AddComponent<engine::Camera>();
}

}  // namespace testsupport
