// The clip-plane driver: what it hands the model's materials at activation and per frame, the
// 2-second follow window in real time, and the portion setup of NewBehaviourScript.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/shader.h"
#include "building/clipping_plane.h"
#include "runner/new_behaviour_script.h"
#include "tests/flow/flow_fixture.h"

namespace {

using building::ClippingPlane;

// Activates a ClippingPlane on a small model and reads back what reached the materials.
// ActivatePlane gathers the target's active renderers and gives them the shader, the plane and the
// height; later frames refresh these values while the follow flags allow it. The tests therefore
// activate first, then move the driver, run a frame and compare. Each box gets a standard material
// of its own, so a value found on one cannot come from the other. The last test covers the setup
// NewBehaviourScript does on waking, for which its fields must already be filled.
engine::MeshRenderer* AddBox(engine::GameObject& object) {
  object.AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::CreateCubeMesh());
  auto* renderer = object.AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(std::make_shared<engine::Material>("standard"));
  return renderer;
}

// A driver at (0, 2, 0) and a model of two boxes, the second one inactive.
class ClippingPlaneTest : public ::testing::Test {
 protected:
  ClippingPlaneTest() {
    flowtest::RegisterAllTypes();
    world.SetFixedFrameTime(1.0f / 60.0f);
    engine::GameObject* driver = world.CreateObject("ClippingPlane");
    driver->transform().SetPosition({0.0f, 2.0f, 0.0f});
    plane = driver->AddComponent<ClippingPlane>();
    plane->clippingShader.asset = engine::Shader::Find("clip");
    model = world.CreateObject("Model");
    shown = AddBox(*model);
    engine::GameObject* hiddenPart = world.CreateObject("Hidden", &model->transform());
    hidden = AddBox(*hiddenPart);
    // Switched off before any test activates the plane, since that is when the renderers are
    // gathered.
    hiddenPart->SetActive(false);
    // Starts off so that the check after activation can see it being turned on.
    shown->shadowCasting = false;
    plane->target = model;
  }

  // Reads the renderer's own material instance, which is where the driver writes, not the shared
  // one.
  float CheckHeight(engine::MeshRenderer& renderer) { return renderer.material()->GetFloat("_CheckBelowHeight"); }
  // The plane is packed as its normal in xyz and -(normal . position) in w: a level driver at
  // height 2 gives (0, 1, 0, -2).
  glm::vec4 Plane(engine::MeshRenderer& renderer) { return renderer.material()->GetVector("_Plane"); }

  engine::World world;
  ClippingPlane* plane = nullptr;
  engine::GameObject* model = nullptr;
  engine::MeshRenderer* shown = nullptr;
  engine::MeshRenderer* hidden = nullptr;
};

TEST_F(ClippingPlaneTest, ActivationGivesTheShaderAndThePlaneJustAboveTheDriverThenFollowsIt) {
  plane->ActivatePlane();
  EXPECT_TRUE(plane->planeActive);
  EXPECT_TRUE(plane->updateConstantly);
  EXPECT_TRUE(shown->shadowCasting);
  EXPECT_EQ(shown->material()->shaderName(), "clip");
  // Activation adds 0.01 to the height but not to the plane, whose w stays at -2. The next frame
  // sends the plain 2.0.
  EXPECT_NEAR(CheckHeight(*shown), 2.01f, 1e-6f);
  EXPECT_EQ(Plane(*shown), glm::vec4(0.0f, 1.0f, 0.0f, -2.0f));
  // The shared material is left alone: the renderer got its own instance.
  EXPECT_EQ(shown->sharedMaterials.size(), 1u);

  world.Frame();
  EXPECT_NEAR(CheckHeight(*shown), 2.0f, 1e-6f);
  plane->transform().SetPosition({0.0f, 3.0f, 0.0f});
  world.Frame();
  EXPECT_EQ(Plane(*shown), glm::vec4(0.0f, 1.0f, 0.0f, -3.0f));
}

TEST_F(ClippingPlaneTest, ATiltedDriverGivesItsUpAxisAndOffset) {
  plane->transform().SetEulerAngles({0.0f, 0.0f, 90.0f});  // up turns to -x
  // Three different coordinates make a wrong axis show: with the untilted up axis w would be -2,
  // not 1.
  plane->transform().SetPosition({1.0f, 2.0f, 3.0f});
  plane->ActivatePlane();
  const glm::vec4 sent = Plane(*shown);
  EXPECT_NEAR(sent.x, -1.0f, 1e-5f);
  EXPECT_NEAR(sent.y, 0.0f, 1e-5f);
  EXPECT_NEAR(sent.z, 0.0f, 1e-5f);
  EXPECT_NEAR(sent.w, 1.0f, 1e-5f);  // -(n . p) = -(-1)
}

TEST_F(ClippingPlaneTest, AnInactiveRendererNeverReceivesThePlane) {
  plane->ActivatePlane();
  world.Frames(3);
  // One entry for two renderers: the inactive child is left out when the list is made, so later
  // frames do not reach it either.
  EXPECT_EQ(plane->mats.size(), 1u);
  EXPECT_EQ(hidden->material()->shaderName(), "standard");
  EXPECT_FALSE(hidden->material()->HasProperty("_Plane"));
  EXPECT_FALSE(hidden->material()->HasProperty("_CheckBelowHeight"));
}

TEST_F(ClippingPlaneTest, TheFollowWindowEndsAfterTwoRealSecondsEvenInsideAZone) {
  plane->ActivatePlane();
  world.time().timeScale = 0.25f;  // the window is measured in real time
  world.Frames(30);
  plane->updateConstantly = true;  // entering an "UpdateConstantly" zone inside the window
  // 30 + 95 frames are 125 / 60, about 2.08 s of real time, but about 0.52 s at a time scale of
  // 0.25. A window counted in scaled time would still be open here.
  world.Frames(95);                // past 2 s of real time
  EXPECT_FALSE(plane->updateConstantly);
  const float before = CheckHeight(*shown);
  plane->transform().SetPosition({0.0f, 5.0f, 0.0f});
  world.Frame();
  EXPECT_FLOAT_EQ(CheckHeight(*shown), before);
  // Entering a zone again follows the driver again.
  plane->SetConstantUpdate(true);
  world.Frame();
  EXPECT_FLOAT_EQ(CheckHeight(*shown), 5.0f);
}

TEST_F(ClippingPlaneTest, TheFlagsFollowOnlyWhileThePlaneIsActive) {
  struct Case {
    bool active, secondLeg, constant, follows;
  };
  // The rule is active and (secondLeg or constant). The first row shows that both flags together
  // do nothing on an inactive plane.
  const Case cases[] = {{false, true, true, false}, {true, false, false, false}, {true, true, false, true},
                        {true, false, true, true}};
  float height = 2.0f;
  for (const Case& c : cases) {
    // Activating again in each round clears what the previous row left in the flags.
    plane->ActivatePlane();
    // 130 frames are about 2.17 s, past the two-second window, which would otherwise clear the
    // constant flag set below.
    world.Frames(130);  // the follow window is over
    plane->planeActive = c.active;
    plane->secondLegStarted = c.secondLeg;
    plane->updateConstantly = c.constant;
    const float before = CheckHeight(*shown);
    // The height grows from row to row (3, 4, 5, 6), so a plane that follows is bound to send a
    // new value.
    height += 1.0f;
    plane->transform().SetPosition({0.0f, height, 0.0f});
    world.Frame();
    EXPECT_EQ(CheckHeight(*shown) != before, c.follows) << c.active << c.secondLeg << c.constant;
  }
}

TEST_F(ClippingPlaneTest, ANewActivationClearsTheSecondLegAndTakesOnlyTheNewModel) {
  plane->ActivatePlane();
  // Set so that the check after the second activation has something to find cleared.
  plane->SetSecondLegStarted();
  engine::GameObject* next = world.CreateObject("NextModel");
  engine::MeshRenderer* nextRenderer = AddBox(*next);
  plane->target = next;
  world.Destroy(model);
  plane->ActivatePlane();
  EXPECT_FALSE(plane->secondLegStarted);
  ASSERT_EQ(plane->mats.size(), 1u);
  // Compares identity: the entry is the new renderer's own instance, not a copy of it.
  EXPECT_EQ(plane->mats[0], nextRenderer->material());
  world.Frames(2);  // the old model's materials are freed and never touched
}

TEST_F(ClippingPlaneTest, ActivationWithoutATargetOrShaderSaysWhatIsMissing) {
  plane->clippingShader = {};
  EXPECT_THROW(plane->ActivatePlane(), std::runtime_error);
  // The shader is still missing here too, so the message about the target shows that the target is
  // checked first.
  plane->target.Reset();
  try {
    plane->ActivatePlane();
    FAIL();
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("without a target"), std::string::npos);
  }
  // A failed activation must leave the plane inactive, or later frames would try to follow without
  // a model.
  EXPECT_FALSE(plane->planeActive);
}

TEST(NewBehaviourScriptTest, TheFirstRendererGetsThePortionShaderWithOriginAndHalfDistance) {
  flowtest::RegisterAllTypes();
  engine::World world;
  engine::MeshRenderer* first = nullptr;
  engine::MeshRenderer* second = nullptr;
  {
    engine::World::LifecycleBatch batch(world);  // everything exists before the script wakes
    engine::GameObject* object = world.CreateObject("Band");
    first = AddBox(*object);
    second = AddBox(*world.CreateObject("Child", &object->transform()));
    engine::GameObject* origin = world.CreateObject("Origin");
    origin->transform().SetPosition({1.0f, 2.5f, -3.0f});
    auto* script = world.CreateObject("Setup")->AddComponent<runner::NewBehaviourScript>();
    script->target = object;
    script->originPlane = origin;
    script->halfDist = 0.25f;
    script->s.asset = engine::Shader::Find("portion");
  }
  // No frame has run: the script did its work when the batch closed.
  EXPECT_EQ(first->material()->shaderName(), "portion");
  // The origin's world position goes in with w = 0.
  EXPECT_EQ(first->material()->GetVector("origin"), glm::vec4(1.0f, 2.5f, -3.0f, 0.0f));
  EXPECT_FLOAT_EQ(first->material()->GetFloat("halfDist"), 0.25f);
  EXPECT_EQ(second->material()->shaderName(), "standard");
}

}  // namespace
