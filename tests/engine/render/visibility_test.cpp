// Visibility callbacks and camera conversions on the null backend (no window, no GL).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/primitives.h"
#include "render_test_support.h"

namespace {
using namespace render_test;

// Both callbacks append to one list, so a test can check the order of the events as well as their
// number; a repeated callback would show up as an extra entry.
struct VisibilityRecorder : engine::Component {
  std::vector<std::string> events;
  void OnBecameVisible() override { events.push_back("visible"); }
  void OnBecameInvisible() override { events.push_back("invisible"); }
};

// GoogleTest builds a new fixture for each test, so every test starts with its own empty world,
// while RegisterOnce registers the render types a single time per process.
class NullBackend : public ::testing::Test {
 protected:
  void SetUp() override { RegisterOnce(); }
  engine::World world;

  // A unit cube 5 units in front of a camera at the origin that looks along +z.
  VisibilityRecorder* CubeInView() {
    camera = AddMainCamera(world, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    cube = AddMeshObject(world, "Cube", engine::CreateCubeMesh(), std::make_shared<engine::Material>(),
                         glm::vec3(0.0f, 0.0f, 5.0f));
    // The recorder sits on the same object as the renderer, since the visibility callbacks are
    // delivered to the components beside it.
    return cube->AddComponent<VisibilityRecorder>();
  }
  // Both pointers are null until CubeInView runs, so a test that skips it must not use them.
  engine::Camera* camera = nullptr;
  engine::GameObject* cube = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(NullBackend, ARendererReportsEnteringAndLeavingTheViewOnce) {
  VisibilityRecorder* recorder = CubeInView();
  // Two frames, because a renderer that reported itself on every frame it is seen would pass with
  // one.
  world.Frames(2);
  EXPECT_EQ(recorder->events, Events{"visible"});

  cube->transform().SetPosition(glm::vec3(0.0f, 0.0f, -5.0f));  // behind the camera
  world.Frames(2);
  EXPECT_EQ(recorder->events, (Events{"visible", "invisible"}));

  // Partly inside the left edge of the view still counts as seen.
  const glm::vec3 edge = camera->ViewportToWorldPoint(glm::vec3(0.0f, 0.5f, 5.0f));
  // The unit cube reaches 0.5 to each side. With its centre 0.45 left of the edge, its right face
  // still lies 0.05 inside the view at depth 5.
  cube->transform().SetPosition(edge - glm::vec3(0.45f, 0.0f, 0.0f));
  world.Frame();
  EXPECT_EQ(recorder->events, (Events{"visible", "invisible", "visible"}));
  // Wholly outside: the cube's far corner (z 5.5) lies just left of the edge at that depth.
  const glm::vec3 farEdge = camera->ViewportToWorldPoint(glm::vec3(0.0f, 0.5f, 5.5f));
  // The view widens with depth, so the cube's back face is the last part to leave it. The centre
  // is 0.55 left of the edge at depth 5.5, which puts the right face 0.05 outside there and
  // further outside at nearer depths.
  cube->transform().SetPosition(glm::vec3(farEdge.x - 0.55f, 0.0f, 5.0f));
  world.Frame();
  EXPECT_EQ(recorder->events.back(), "invisible");
}

TEST_F(NullBackend, DisablingASeenRendererMakesItInvisible) {
  VisibilityRecorder* recorder = CubeInView();
  world.Frame();
  cube->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
  world.Frame();
  EXPECT_EQ(recorder->events, (Events{"visible", "invisible"}));
  cube->GetComponent<engine::MeshRenderer>()->SetEnabled(true);
  world.Frame();
  EXPECT_EQ(recorder->events, (Events{"visible", "invisible", "visible"}));
}

TEST_F(NullBackend, DestroyingASeenRendererTellsTheRestOfItsObject) {
  VisibilityRecorder* recorder = CubeInView();
  world.Frame();
  // Only the renderer is destroyed. The cube and its recorder live on, so the event still has a
  // receiver and the recorder pointer stays valid. The second frame would show a repeated report.
  engine::Destroy(cube->GetComponent<engine::MeshRenderer>());
  world.Frames(2);
  EXPECT_EQ(recorder->events, (Events{"visible", "invisible"}));
}

TEST_F(NullBackend, AnyEnabledCameraCountsAndNoCameraSeesNothing) {
  VisibilityRecorder* recorder = CubeInView();
  // The camera is switched off before the first frame, so the cube has never been seen and there
  // is no \"invisible\" to report either.
  camera->SetEnabled(false);
  world.Frame();
  EXPECT_TRUE(recorder->events.empty());

  engine::GameObject* side = world.CreateObject("Side camera");  // untagged
  // This camera looks along +x at the cube from 5 units away. It has no MainCamera tag, which
  // shows that visibility does not depend on the tag.
  side->transform().SetPosition(glm::vec3(-5.0f, 0.0f, 5.0f));
  side->transform().LookAt(glm::vec3(0.0f, 0.0f, 5.0f));
  side->AddComponent<engine::Camera>();
  world.Frame();
  EXPECT_EQ(recorder->events, Events{"visible"});
  // Here the whole object is deactivated rather than the camera component, and that must take the
  // camera out of the count as well.
  side->SetActive(false);
  world.Frame();
  EXPECT_EQ(recorder->events, (Events{"visible", "invisible"}));
}

// A component that destroys its object when it leaves the view, as loose pieces do.
struct DestroyWhenUnseen : engine::Component {
  // The destruction is requested from inside the callback, so the frame that reports the change
  // has to cope with an object being destroyed while it does so.
  void OnBecameInvisible() override { engine::Destroy(&gameObject()); }
};

TEST_F(NullBackend, AnObjectDestroyedFromItsInvisibleCallbackIsGoneAtTheEndOfTheFrame) {
  CubeInView();
  cube->AddComponent<DestroyWhenUnseen>();
  world.Frame();
  // The handle is taken while the cube is alive, because the raw pointer dangles once the object
  // is gone; the handle then reads as false.
  engine::ObjectRef handle(cube);
  cube->transform().SetPosition(glm::vec3(100.0f, 0.0f, 5.0f));
  world.Frame();
  EXPECT_FALSE(handle);
  world.Frames(2);  // nothing left to report
}

TEST_F(NullBackend, RenderBoundsFollowTheObjectsPlacement) {
  CubeInView();
  cube->transform().SetLocalScale(glm::vec3(2.0f, 4.0f, 1.0f));
  cube->transform().SetEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
  // No frame runs between placing the cube and asking for its bounds, so they have to reflect the
  // transform as it is now. The scaled cube measures 2 by 4 by 1, and the quarter turn about y
  // swaps x and z, giving 1 by 4 by 2.
  const engine::Bounds box = cube->GetComponent<engine::MeshRenderer>()->bounds();
  EXPECT_NEAR(box.center.z, 5.0f, 1e-5f);
  EXPECT_NEAR(box.size().x, 1.0f, 1e-5f);  // the local z side, turned onto x
  EXPECT_NEAR(box.size().y, 4.0f, 1e-5f);
  EXPECT_NEAR(box.size().z, 2.0f, 1e-5f);
}

TEST_F(NullBackend, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
  EXPECT_EQ(engine::Camera::main(), nullptr);
  // The untagged camera is created first, so picking simply the first enabled camera would fail
  // the check below.
  world.CreateObject("Untagged")->AddComponent<engine::Camera>();
  engine::Camera* first = AddMainCamera(world, glm::vec3(0.0f), glm::vec3(0, 0, 1));
  engine::Camera* second = AddMainCamera(world, glm::vec3(0.0f), glm::vec3(0, 0, 1));
  EXPECT_EQ(engine::Camera::main(), first);
  first->SetEnabled(false);
  // No frame is run after a camera is disabled or retagged: the next call to main() must already
  // see the change.
  EXPECT_EQ(engine::Camera::main(), second);
  second->gameObject().SetTag("Untagged");
  EXPECT_EQ(engine::Camera::main(), nullptr);
}

TEST_F(NullBackend, ViewportAndScreenPointsConvertBothWays) {
  world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize({540, 960});
  engine::Camera* cam = AddMainCamera(world, glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(1.0f, 2.0f, 4.0f));
  cam->fieldOfView = 60.0f;

  // Straight ahead, and the top-right corner of the view at 10 units.
  const glm::vec3 ahead = cam->ViewportToWorldPoint(glm::vec3(0.5f, 0.5f, 10.0f));
  EXPECT_NEAR(glm::distance(ahead, glm::vec3(1.0f, 2.0f, 13.0f)), 0.0f, 1e-4f);
  // The field of view is the full vertical angle, so half of it, 30 degrees, gives a half height
  // of about 5.77 at depth 10. The width follows from the 540 by 960 screen: 5.77 * 0.5625 is
  // about 3.25, which puts the corner near (4.25, 7.77).
  const float halfHeight = std::tan(glm::radians(30.0f)) * 10.0f;
  const glm::vec3 corner = cam->ViewportToWorldPoint(glm::vec3(1.0f, 1.0f, 10.0f));
  EXPECT_NEAR(corner.x, 1.0f + halfHeight * 540.0f / 960.0f, 1e-4f);
  EXPECT_NEAR(corner.y, 2.0f + halfHeight, 1e-4f);

  // Turned a quarter to the right the camera looks along +x and its right is -z.
  cam->transform().SetEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
  const glm::vec3 right = cam->ViewportToWorldPoint(glm::vec3(1.0f, 0.5f, 2.0f));
  // The z of a viewport point is depth along the view direction, not distance from the camera. A
  // point on the right edge at depth 2 therefore has x = 1 + 2 = 3 exactly, however far it lies to
  // the side.
  EXPECT_NEAR(right.x, 3.0f, 1e-4f);
  EXPECT_LT(right.z, 3.0f);

  // Turning about all three axes keeps a mistake in a single axis or sign from cancelling out.
  cam->transform().SetEulerAngles(glm::vec3(20.0f, -35.0f, 5.0f));
  for (const glm::vec3 viewport : {glm::vec3(0.5f, 0.5f, 1.0f), glm::vec3(0.0f, 0.0f, 7.0f), glm::vec3(0.8f, 0.8f, 12.5f),
                                   glm::vec3(1.3f, -0.2f, 3.0f)}) {
    // The last viewport point, (1.3, -0.2), lies outside the view, so the conversions must not
    // clamp to the 0 to 1 range.
    const glm::vec3 back = cam->WorldToViewportPoint(cam->ViewportToWorldPoint(viewport));
    EXPECT_NEAR(glm::distance(back, viewport), 0.0f, 1e-4f);
    const glm::vec3 screen = cam->ViewportToScreenPoint(viewport);
    EXPECT_NEAR(glm::distance(cam->ScreenToWorldPoint(screen), cam->ViewportToWorldPoint(viewport)), 0.0f, 1e-3f);
  }
  const engine::Ray ray = cam->ViewportPointToRay(glm::vec2(0.5f, 0.5f));
  EXPECT_NEAR(glm::distance(ray.direction, cam->transform().forward()), 0.0f, 1e-5f);
}

}  // namespace
