// A confetti burst throws its flakes, lets them fall and fade, and removes itself.

#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"
#include "presentation/confetti_burst.h"

namespace {

TEST(ConfettiBurstTest, FlakesFallFadeAndGoWithTheBurst) {
  engine::RegisterRenderTypes(engine::TypeRegistry::Global());  // the shader loader
  engine::World world;
  // The fixed step makes the frame counts below exact times: 61 frames are about 1.02 s, 97 about
  // 1.62 s and 117 about 1.95 s.
  world.SetFixedFrameTime(1.0f / 60.0f);
  engine::GameObject* object = world.CreateObject("Burst");
  object->transform().SetPosition(glm::vec3(0.0f, 10.0f, 0.0f));
  auto* burst = object->AddComponent<presentation::ConfettiBurst>();
  // Set after the component is added but before the first frame, by the end of which the flakes
  // exist, so the count and the colours still take effect.
  burst->pieceCount = 12;
  burst->colors = {engine::Color(1, 0, 0, 1), engine::Color(0, 0, 1, 1)};
  engine::Handle<engine::GameObject> handle(object);

  world.Frame();
  ASSERT_EQ(object->transform().childCount(), 12u);
  auto* flakeRenderer = object->transform().GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>();
  ASSERT_NE(flakeRenderer, nullptr);
  // The fade is read from the material of the first flake, which stands for the rest.
  const auto material = flakeRenderer->sharedMaterial();

  world.Frames(60);  // 1 s: launched, then pulled down
  float lowest = 1e9f;
  // The lowest flake is compared with the burst's own height of 10, because others may still be
  // above it after the throw.
  for (engine::Transform* flake : object->transform().children()) lowest = std::min(lowest, flake->position().y);
  EXPECT_LT(lowest, 10.0f);
  EXPECT_FLOAT_EQ(material->color().a, 1.0f);

  world.Frames(36);  // 1.6 s: fading
  EXPECT_LT(material->color().a, 0.5f);
  EXPECT_GT(material->color().a, 0.0f);

  world.Frames(20);  // past the 1.8 s lifetime
  EXPECT_FALSE(handle);
}

}  // namespace
