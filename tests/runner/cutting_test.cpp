// Cutting collectables and pushing the pieces: the cut plane along the path, which side each
// piece flies to, the colliders the pieces get, the impulse rules of trigger data, the fake cut of
// two-part items, and which contacts cut at all.

#include <gtest/gtest.h>

#include <vector>

#include "presentation/destroy_off_camera.h"
#include "items/item_properties.h"
#include "items/trigger_data.h"
#include "runner_fixture.h"

namespace runnertest {
namespace {

using presentation::DestroyOffCamera;

// Finds pieces by the cleanup component they carry, not by tag or layer, so a whole object that
// was only pushed counts as well as a cut half. They come in whatever order the world lists the
// components, so a caller must tell left from right itself.
std::vector<engine::GameObject*> LoosePieces(engine::World& world) {
  std::vector<engine::GameObject*> found;
  for (DestroyOffCamera* cleanup : world.FindObjectsOfType<DestroyOffCamera>()) found.push_back(&cleanup->gameObject());
  return found;
}

// Runs the runner straight through whatever lies at z < `untilZ`.
void RunTo(RunnerScene& s, float untilZ) {
  // The level has to have started before the touch is held, because the touch is what sets the
  // waiting runner moving.
  s.UntilStarted();
  s.TouchAndHold();
  // The cap of 600 frames ends the loop if the runner never gets there. Nothing is reported here,
  // so a runner that stops short shows up only in the caller's expectations.
  for (int i = 0; i < 600 && s.runnerObject->transform().position().z < untilZ; ++i) s.world.Frame();
}

// A direction (x, y, z) is expected to give the normal (z, y, -x): (0.6, 0, 0.8) gives (0.8, 0,
// -0.6). The y part is carried over, so a fall of -0.1 stays -0.1. A zero displacement has nothing
// to turn and must still give a usable plane, the same one as running straight ahead.
TEST(RunnerCut, ThePlaneNormalIsTheLastDisplacementTurnedAQuarterAboutUp) {
  struct Case {
    const char* what;
    glm::vec3 direction;
    glm::vec3 normal;
  };
  const Case cases[] = {
      {"straight ahead", {0, 0, 1}, {1, 0, 0}},
      {"steering right", {0.6f, 0, 0.8f}, {0.8f, 0, -0.6f}},
      {"steering left", {-0.6f, 0, 0.8f}, {0.8f, 0, 0.6f}},
      {"with the frame's fall", {0, -0.1f, 0.995f}, {0.995f, -0.1f, 0}},
      {"no displacement yet", {0, 0, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    const glm::vec3 n = runner::CharacterLogic::CutNormal(c.direction);
    EXPECT_NEAR(n.x, c.normal.x, 1e-6f) << c.what;
    EXPECT_NEAR(n.y, c.normal.y, 1e-6f) << c.what;
    EXPECT_NEAR(n.z, c.normal.z, 1e-6f) << c.what;
  }
}

TEST(RunnerCut, AnItemRunThroughSplitsAtTheRunnerAndItsHalvesFlyToTheirSides) {
  RunnerScene s;
  // Off-centre, so the two halves differ in size and the plane's place can be seen.
  engine::GameObject* item = s.Item("CollectableBuild", {0.25f, 0.4f, 4});
  RunTo(s, 4.5f);
  const std::vector<engine::GameObject*> pieces = LoosePieces(s.world);
  ASSERT_EQ(pieces.size(), 2u);
  // Gives the old trigger box time to be removed and the impulse time to show as velocity; the
  // collider count and the left and right checks depend on both.
  s.Frames(10);
  int right = 0, left = 0;
  for (engine::GameObject* piece : pieces) {
    EXPECT_EQ(piece->layer(), engine::kLoosePiecesLayer);
    // Untagged objects are not cut on contact, so a loose piece that meets the runner again is not
    // cut a second time.
    EXPECT_EQ(piece->tag(), "Untagged");
    EXPECT_FALSE(piece->GetComponent<engine::Rigidbody>()->isKinematic);
    std::vector<engine::Collider*> colliders;
    piece->GetComponents(colliders);
    ASSERT_EQ(colliders.size(), 1u) << "the trigger box went at the end of the frame";
    auto* hull = dynamic_cast<engine::MeshCollider*>(colliders[0]);
    ASSERT_NE(hull, nullptr);
    EXPECT_TRUE(hull->convex);
    EXPECT_FALSE(hull->isTrigger);
    // The sign of the velocity decides which half this is. Each side must end with exactly one
    // piece, so two halves flying the same way fail the test.
    const float vx = piece->GetComponent<engine::Rigidbody>()->velocity().x;
    (vx > 0.0f ? right : left) += 1;
    // Each half lies on its side of x = 0 (the runner's x when it cut), moved off it a little.
    const engine::Bounds box = piece->GetComponent<engine::MeshRenderer>()->bounds();
    // The inner face of a half is checked against x = 0 with 0.02 to spare. A cut through the
    // item's own centre would put that face at 0.25 and fail for the left half.
    if (vx > 0.0f) EXPECT_GT(box.min().x, -0.02f);
    else EXPECT_LT(box.max().x, 0.02f);
  }
  EXPECT_EQ(right, 1);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(item->transform().parent(), nullptr) << "detached from its row";
}

// The object aside is 0.4 wide around x = -1.5, so it spans -1.7 to -1.3 and a plane near x = 0
// passes it by. Slicing the item still makes it loose and sends it left, but its mesh stays as it
// was.
TEST(RunnerCut, ASliceableObjectThePlaneMissesIsPushedWholeToItsSide) {
  RunnerScene s;
  engine::GameObject* item = s.Item("CollectableBuild", {0, 0.4f, 2});
  engine::GameObject* aside = s.Item("Sliceable", {-1.5f, 0.4f, 2}, glm::vec3(0.4f));
  // Taken before the slice, so that the same count afterwards shows the mesh was not replaced by a
  // cut one.
  const std::size_t vertices = aside->GetComponent<engine::MeshFilter>()->GetSharedMesh()->vertexCount();
  s.UntilStarted();
  s.TouchAndHold();
  s.Frames(2);
  // Called directly, so the test need not wait for the runner to reach z 2. Only the item's
  // collider is passed in; the sliceable object beside it is handled without being named.
  s.runner->SliceTrigger(*item->GetComponent<engine::Collider>());
  s.Frames(5);
  EXPECT_EQ(LoosePieces(s.world).size(), 3u) << "two halves and the whole object";
  EXPECT_EQ(aside->GetComponent<engine::MeshFilter>()->GetSharedMesh()->vertexCount(), vertices) << "not cut";
  EXPECT_EQ(aside->tag(), "Untagged");
  EXPECT_LT(aside->GetComponent<engine::Rigidbody>()->velocity().x, 0.0f);
}

// Push swaps the trigger box for a solid collider chosen by tag. For a rainbow both the old and
// the new collider are boxes, so finding a box proves little by itself; the check that the
// collider is no trigger tells them apart.
TEST(RunnerCut, RainbowsGetABoxAndEverythingElseAConvexHull) {
  struct Case {
    const char* tag;
    int kind;
    bool box;
    bool hull;
  };
  const Case cases[] = {
      {"Rainbow", 1, true, false},
      {"CollectableBuild", 0, false, true},
      {"Sliceable", 0, false, true},
  };
  for (const Case& c : cases) {
    RunnerScene s;
    s.world.Frame();  // the first level starts (and would clear loose pieces)
    engine::GameObject* object = s.Item(c.tag, {1, 0.4f, 10});
    s.runner->Push(object->transform(), 1);
    // The old collider leaves only at the end of the frame. Without this step the hull cases would
    // still find the trigger box.
    s.world.Frame();
    EXPECT_EQ(object->GetComponent<engine::BoxCollider>() != nullptr, c.box) << c.tag;
    auto* hull = object->GetComponent<engine::MeshCollider>();
    EXPECT_EQ(hull != nullptr, c.hull) << c.tag;
    if (hull) { EXPECT_TRUE(hull->convex) << c.tag; }
    EXPECT_FALSE(object->GetComponent<engine::Collider>()->isTrigger) << c.tag;
    EXPECT_EQ(object->tag(), "Untagged") << c.tag;
  }
  RunnerScene s;
  engine::GameObject* object = s.Item("Sliceable", {1, 0.4f, 10});
  auto* box = object->GetComponent<engine::BoxCollider>();
  // The call hands back the collider the object already had, which still exists at this point. The
  // next frame removes it, so a kind that adds nothing leaves the object with no collider at all.
  EXPECT_EQ(s.runner->ReAssignCollider(*object, 2), box) << "another kind adds nothing";
  s.world.Frame();
  EXPECT_EQ(object->GetComponent<engine::Collider>(), nullptr);
}

// A piece gets the runner's 7 unless trigger data is set and does not defer, in which case it gets
// the data's own force. Pushing to side -1 makes the velocity negative, so the last case expects
// -3.
TEST(RunnerCut, TriggerDataChoosesTheImpulseUnlessItDefersToTheRunner) {
  struct Case {
    const char* what;
    bool hasData;
    bool useCharacterValue;
    float expectedSpeed;  // unit mass: impulse = speed
  };
  const Case cases[] = {
      {"no trigger data", false, false, 7.0f},
      {"trigger data deferring to the runner", true, true, 7.0f},
      {"trigger data with its own force", true, false, 3.0f},
  };
  for (const Case& c : cases) {
    RunnerScene s;
    s.world.Frame();  // the first level starts (and would clear loose pieces)
    engine::GameObject* touched = s.Item("CollectableBuild", {0, 0.4f, 10});
    if (c.hasData) {
      auto* data = touched->AddComponent<items::TriggerData>();
      data->useCharacterValue = c.useCharacterValue;
      // Set in the deferring case too, so a speed of 7 there shows that the flag made the choice
      // and not a missing force.
      data->force = 3.0f;
      // The rules come from the object touched, through this field on the runner, and not from the
      // piece being pushed, which is given no trigger data here.
      s.runner->td = data;
    }
    engine::GameObject* piece = s.Item("Sliceable", {0, 3, 10});
    // Without gravity, and well above the touched item, the piece has only the impulse to move it.
    piece->GetComponent<engine::Rigidbody>()->useGravity = false;
    s.runner->Push(piece->transform(), -1);
    s.world.Frame();
    EXPECT_NEAR(piece->GetComponent<engine::Rigidbody>()->velocity().x, -c.expectedSpeed, 0.05f) << c.what;
  }
}

// Root "Item" with two holders at its outer edges (world x = -1 and +1), each holding a body.
struct TwoPartItem {
  engine::GameObject* root;
  items::ItemProperties* properties;
  // The parents of the two bodies. A fake cut changes the scale of these holders, so the tests
  // read the size of a half here and its speed on the body.
  engine::Transform* leftHolder;
  engine::Transform* rightHolder;
};
// Nests row, item, visual, holder and body in that order. The row matters because Start moves the
// holders under the topmost transform, which without a row would be the item itself.
TwoPartItem MakeTwoPartItem(RunnerScene& s, float z) {
  // Stays open until the return, so the whole hierarchy is built, and both bodies are assigned,
  // within one batch.
  engine::World::LifecycleBatch batch(s.world);
  engine::GameObject* row = s.world.CreateObject("Row");
  engine::GameObject* root = s.world.CreateObject("Item", &row->transform());
  root->SetTag("CollectableBuild");
  root->transform().SetPosition({0, 0.4f, z});
  auto* trigger = root->AddComponent<engine::BoxCollider>();
  trigger->size = {2, 0.8f, 0.8f};
  trigger->isTrigger = true;
  root->AddComponent<engine::Rigidbody>()->isKinematic = true;
  engine::GameObject* visual = s.world.CreateObject("Visual", &root->transform());
  // Builds one holder with its body and returns the body, from which the holder is reached again
  // as its parent. A scale x of 0.5 matches a half of length 1, as the tests expect scale to be
  // length / 2; the 0.8 in y is what a cut must leave alone.
  auto half = [&](const char* name, float x) {
    engine::GameObject* holder = s.world.CreateObject(name, &visual->transform());
    holder->transform().SetPosition({x, 0.4f, z});
    holder->transform().SetLocalScale({0.5f, 0.8f, 0.8f});
    engine::GameObject* body = s.world.CreateObject("Body", &holder->transform());
    body->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.5f);
    auto* rb = body->AddComponent<engine::Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    return rb;
  };
  auto* properties = root->AddComponent<items::ItemProperties>();
  properties->fakeCut = true;
  properties->rbLeft = half("LeftHolder", -1.0f);
  properties->rbRight = half("RightHolder", 1.0f);
  return {root, properties, properties->rbLeft->transform().parent(), properties->rbRight->transform().parent()};
}

TEST(RunnerFakeCut, ResizesTheHalvesAtTheCutAndReleasesBothEvenAtAnEdge) {
  struct Case {
    float cutX;
    float leftLength, rightLength;
  };
  const Case cases[] = {{0.0f, 1.0f, 1.0f}, {0.5f, 1.5f, 0.5f}, {-1.0f, 0.0f, 2.0f}, {1.0f, 2.0f, 0.0f}};
  for (const Case& c : cases) {
    RunnerScene s;
    TwoPartItem item = MakeTwoPartItem(s, 10);
    s.world.Frame();  // Start: the holders move under the row and their edges are recorded
    EXPECT_EQ(item.leftHolder->parent(), &item.root->transform().root());
    EXPECT_FLOAT_EQ(item.properties->leftEdgeX, -1.0f);
    EXPECT_FLOAT_EQ(item.properties->rightEdgeX, 1.0f);
    // Has to follow the frame above, since the lengths are measured from the edges that Start
    // recorded.
    item.properties->DoFakeCut(c.cutX);
    EXPECT_FLOAT_EQ(item.properties->leftLength, c.leftLength) << c.cutX;
    EXPECT_FLOAT_EQ(item.properties->rightLength, c.rightLength) << c.cutX;
    EXPECT_FLOAT_EQ(item.leftHolder->localScale().x, c.leftLength / 2) << c.cutX;
    EXPECT_FLOAT_EQ(item.rightHolder->localScale().x, c.rightLength / 2) << c.cutX;
    EXPECT_FLOAT_EQ(item.leftHolder->localScale().y, 0.8f) << c.cutX;
    s.world.Frame();
    // The speed does not depend on the length: with the cut at -1 the left half has scale 0 and
    // still leaves at -5.
    EXPECT_NEAR(item.properties->rbLeft->velocity().x, -5.0f, 0.05f) << c.cutX;
    EXPECT_NEAR(item.properties->rbRight->velocity().x, 5.0f, 0.05f) << c.cutX;
  }
}

TEST(RunnerFakeCut, RunningThroughAFakeCutItemLeavesItTaggedAndInPlace) {
  RunnerScene s;
  TwoPartItem item = MakeTwoPartItem(s, 4);
  RunTo(s, 4.5f);
  EXPECT_EQ(item.root->tag(), "CollectableBuild");
  EXPECT_NE(item.root->GetComponent<engine::BoxCollider>(), nullptr);
  EXPECT_TRUE(LoosePieces(s.world).empty()) << "nothing sliced or handed to the cleanup";
  EXPECT_FALSE(item.properties->rbLeft->isKinematic);
  EXPECT_FALSE(item.properties->rbRight->isKinematic);
  // The lengths (x + 1) and (1 - x) add up to 2 for a cut anywhere between the edges, so this
  // holds whatever the runner's exact x was at the contact.
  EXPECT_NEAR(item.properties->leftLength + item.properties->rightLength, 2.0f, 1e-4f);
}

// The error must name both the object and the unset field, so that a wrongly set up item can be
// found from the message alone.
TEST(RunnerFakeCut, AFakeCutItemWithoutItsHalvesSaysWhatIsMissing) {
  RunnerScene s;
  engine::GameObject* object = s.world.CreateObject("Broken");
  auto* properties = object->AddComponent<items::ItemProperties>();
  try {
    properties->DoFakeCut(0.0f);
    // Reached only if the call returns normally, which would otherwise let the test pass without
    // checking anything.
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find("'Broken'"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("rbLeft"), std::string::npos) << error.what();
  }
}

TEST(RunnerContacts, CollectablesAreCutOnlyWhileTheRunnerRunsAndTheLevelIsOn) {
  struct Case {
    const char* tag;
    bool cut;
  };
  const Case cases[] = {{"CollectableBuild", true}, {"CollectableDestroy", true}, {"Rainbow", true},
                        {"BuildMulti", true},       {"DestroyMulti", true},       {"Obstacle", false},
                        {"Untagged", false}};
  for (const Case& c : cases) {
    RunnerScene s;
    engine::GameObject* item = s.Item(c.tag, {0, 0.4f, 3});
    RunTo(s, 4.0f);
    // The item object lives on as one of the two loose pieces, so its own layer tells whether it
    // was cut.
    EXPECT_EQ(item->layer() == engine::kLoosePiecesLayer, c.cut) << c.tag;
    EXPECT_EQ(LoosePieces(s.world).size(), c.cut ? 2u : 0u) << c.tag;
  }
  for (bool levelOver : {false, true}) {
    RunnerScene s;
    engine::GameObject* item = s.Item("CollectableBuild", {0, 0.4f, 3});
    s.UntilStarted();
    if (levelOver) {  // still running after the level ended
      s.TouchAndHold();
      // Raised before the runner reaches the item at z 3, so the contact falls in a level that has
      // already ended.
      s.gm->gameOver = true;
      for (int i = 0; i < 200 && s.runnerObject->transform().position().z < 4.0f; ++i) s.world.Frame();
    } else {  // waiting for the first touch, carried into the item
      // No touch is given. Placing the runner on the item brings about the contact without any
      // running, and the frames that follow give it time to be noticed.
      s.runnerObject->transform().SetPosition({0, 0.02f, 3});
      s.Frames(5);
    }
    EXPECT_EQ(item->tag(), "CollectableBuild") << (levelOver ? "level over" : "waiting");
    EXPECT_TRUE(LoosePieces(s.world).empty());
  }
}

}  // namespace
}  // namespace runnertest
