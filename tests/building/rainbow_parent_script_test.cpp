// Rainbow arches that sit on obstacles remove themselves: at once while an obstacle stays inside
// the arch, or 2 s in when the sideways sweep finds an obstacle far to the side. Headless physics.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "building/rainbow_parent_script.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "tests/flow/flow_fixture.h"

namespace {

using building::RainbowParentScript;

class RainbowParentScriptTest : public ::testing::Test {
 protected:
  RainbowParentScriptTest() {
    flowtest::RegisterAllTypes();
    RainbowParentScript::radius = 0.0f;  // shared by every arch: each test starts without one
    world.SetFixedFrameTime(1.0f / 60.0f);
  }

  // An arch piece: a kinematic trigger box, 1 unit deep (so the sweep radius is 0.5).
  engine::GameObject* Rainbow(glm::vec3 at, bool withCollider = true) {
    engine::GameObject* arch = world.CreateObject("Rainbow");
    arch->SetTag("Rainbow");
    arch->transform().SetPosition(at);
    if (withCollider) {
      arch->AddComponent<engine::BoxCollider>()->isTrigger = true;
      arch->AddComponent<engine::Rigidbody>()->isKinematic = true;
    }
    arch->AddComponent<RainbowParentScript>();
    return arch;
  }
  // A solid box on layer 1, which the sweep sees.
  engine::GameObject* Block(const std::string& tag, glm::vec3 at) {
    engine::GameObject* block = world.CreateObject(tag);
    block->SetTag(tag);
    block->SetLayer(1);
    block->transform().SetPosition(at);
    block->AddComponent<engine::BoxCollider>();
    return block;
  }

  engine::RecordingLog log;
  engine::World world;
};

TEST_F(RainbowParentScriptTest, AnArchOverlappingAnObstacleGoesWhileTheyTouch) {
  engine::ObjectRef arch = Rainbow({0.0f, 0.5f, 10.0f});
  Block("Obstacle", {0.3f, 0.5f, 10.0f});
  flowtest::RunFor(world, 0.1f);
  EXPECT_FALSE(arch);
  EXPECT_FLOAT_EQ(RainbowParentScript::radius, 0.5f);
}

TEST_F(RainbowParentScriptTest, TheSweepTwoSecondsInDecidesByWhatItMeetsFirst) {
  struct SweepCase {
    const char* name;
    std::optional<std::string> blockTag;  // none: nothing in the sweep's way
    float blockX;
    bool archStays;
    bool checkStays;  // the component is still on the arch
  };
  const SweepCase cases[] = {
      {"obstacle far to the side", "Obstacle", 5.0f, false, false},
      {"obstacle far to the other side", "Obstacle", -4.6f, false, false},
      {"obstacle near the track", "Obstacle", 3.0f, true, true},
      {"something else first", "Platform", 3.0f, true, false},
      {"nothing", std::nullopt, 0.0f, true, true},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ObjectRef arch = Rainbow({0.0f, 0.0f, 10.0f + 10.0f * static_cast<float>(&c - cases)});
    if (c.blockTag) Block(*c.blockTag, {c.blockX, 0.5f, arch->transform().position().z});
    flowtest::RunFor(world, 1.9f);
    ASSERT_TRUE(arch);
    ASSERT_NE(arch->GetComponent<RainbowParentScript>(), nullptr);
    flowtest::RunFor(world, 0.2f);
    EXPECT_EQ(static_cast<bool>(arch), c.archStays);
    if (arch) { EXPECT_EQ(arch->GetComponent<RainbowParentScript>() != nullptr, c.checkStays); }
  }
}

TEST_F(RainbowParentScriptTest, AnArchWithoutAColliderOnlySaysSo) {
  engine::ObjectRef arch = Rainbow({0.0f, 0.0f, 10.0f}, false);
  flowtest::RunFor(world, 2.1f);
  EXPECT_TRUE(arch);
  EXPECT_TRUE(log.Contains("null"));
}

}  // namespace
