// Loose pieces: removed once no camera sees them and at every level start, and knocking loose the
// bodies they meet through a trigger, except track furniture and what is already loose.

#include <gtest/gtest.h>

#include "presentation/destroy_off_camera.h"
#include "presentation_scene.h"

namespace presentationtest {
namespace {

using presentation::DestroyOffCamera;

engine::GameObject* LoosePiece(PresentationScene& s, glm::vec3 position) {
  // The piece has a body of its own, which gravity pulls down unless a test turns it off.
  engine::GameObject* piece = s.Box("Piece", position, true, false, false, glm::vec3(0.3f));
  piece->SetLayer(engine::kLoosePiecesLayer);
  piece->AddComponent<DestroyOffCamera>();
  return piece;
}

TEST(DestroyOffCamera, ALoosePieceKnocksLooseTheBodiesItMeetsThroughATrigger) {
  struct Case {
    const char* what;
    const char* tag;
    int layer;
    bool body;
    // Decides four things together: whether the other object gains the component, turns from a
    // trigger into a solid collider, moves to the loose layer and stops being kinematic.
    bool knockedLoose;
  };
  const Case cases[] = {
      {"an untagged body", "Untagged", 0, true, true},
      {"a collectable", "CollectableBuild", 0, true, true},
      {"track furniture", "Platform", 0, true, false},
      {"an obstacle", "Obstacle", 0, true, false},
      {"the multiplier start", "FirstMul", 0, true, false},
      {"a body already loose", "Untagged", engine::kLoosePiecesLayer, true, false},
      {"an object without a body", "Untagged", 0, false, false},
  };
  for (const Case& c : cases) {
    PresentationScene s;
    // The level must start before the pieces are made, since a level start removes loose pieces.
    s.world.Frame();  // the first level starts
    engine::GameObject* other = s.Box("Other", {0, 0.5f, 5}, c.body, true, true, glm::vec3(1.0f));
    other->SetTag(c.tag);
    other->SetLayer(c.layer);
    LoosePiece(s, {0, 2.5f, 5});  // falls into it
    s.world.Frames(40);
    auto* body = other->GetComponent<engine::Rigidbody>();
    EXPECT_EQ(other->GetComponent<DestroyOffCamera>() != nullptr, c.knockedLoose) << c.what;
    EXPECT_EQ(other->GetComponent<engine::BoxCollider>()->isTrigger, !c.knockedLoose) << c.what;
    // For the body that is already loose, both branches give the same layer, so it is the other
    // checks that show it was left alone.
    EXPECT_EQ(other->layer(), c.knockedLoose ? engine::kLoosePiecesLayer : c.layer) << c.what;
    if (body) { EXPECT_EQ(body->isKinematic, !c.knockedLoose) << c.what; }
  }
}

TEST(DestroyOffCamera, APieceGoesWhenItLeavesTheViewAndNotBefore) {
  PresentationScene s;
  s.world.Frame();
  engine::Handle<engine::GameObject> staying = LoosePiece(s, {0, 0.5f, 5});
  // Without gravity the piece hangs where it is, so nothing but the view can decide whether it
  // goes. It is the control for the one that flies off.
  staying->GetComponent<engine::Rigidbody>()->useGravity = false;
  engine::Handle<engine::GameObject> flying = LoosePiece(s, {0.5f, 0.5f, 5});
  auto* body = flying->GetComponent<engine::Rigidbody>();
  body->useGravity = false;
  // A velocity change ignores the mass, so the piece moves off sideways at 25 units a second
  // whatever its body weighs.
  body->AddForce({25, 0, 0}, engine::ForceMode::VelocityChange);
  s.world.Frames(5);
  ASSERT_TRUE(flying) << "still in view";
  s.world.Frames(60);
  EXPECT_FALSE(flying) << "flew out of the view";
  EXPECT_TRUE(staying);
  // One that arrives out of every view never reports leaving it: it goes all the same.
  engine::Handle<engine::GameObject> unseen = LoosePiece(s, {0, 0.5f, -40});
  unseen->GetComponent<engine::Rigidbody>()->useGravity = false;
  s.world.Frames(3);
  EXPECT_FALSE(unseen);
}

TEST(DestroyOffCamera, ALevelStartRemovesEveryLoosePieceEvenInView) {
  PresentationScene s;
  s.world.Frame();
  // Five pieces in a row at x = -1.0, -0.5, 0, 0.5 and 1.0, held in view by having no gravity.
  for (int i = 0; i < 5; ++i) LoosePiece(s, {i * 0.5f - 1.0f, 0.5f, 5})->GetComponent<engine::Rigidbody>()->useGravity = false;
  s.world.Frames(3);
  // After three frames all five must still be there, or the removal below could be the work of the
  // view and not of the level start.
  ASSERT_EQ(s.world.FindObjectsOfType<DestroyOffCamera>().size(), 5u);
  // The count is static and not tied to this world, so the test compares it with its earlier value
  // instead of expecting zero.
  const std::size_t aliveBefore = DestroyOffCamera::aliveCount();
  s.gm->Retry();
  // The removal is looked for after one more frame, not straight after the retry.
  s.world.Frame();
  EXPECT_TRUE(s.world.FindObjectsOfType<DestroyOffCamera>().empty());
  EXPECT_EQ(DestroyOffCamera::aliveCount(), aliveBefore - 5);
}

}  // namespace
}  // namespace presentationtest
