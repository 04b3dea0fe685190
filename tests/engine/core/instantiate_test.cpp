/*
 * Copies object hierarchies with World::Instantiate and checks what the copy shares with its
 * original. Component types are described to the global TypeRegistry first, as an unregistered one
 * makes the copy fail. References to something inside the copied tree must lead to its counterpart
 * in the copy, while those to the outside keep their target. Templates serve as sources that stay
 * hidden from searches and get no Awake.
 */
#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::World;

// Has one member for each kind of value under test: plain data, an object reference, a component
// reference and a list of references.
struct Linked : engine::Component {
  int count = 0;
  std::string label;
  engine::ObjectRef partner;             // points inside or outside the copied hierarchy
  engine::Handle<Linked> sibling;        // component reference
  std::vector<engine::ObjectRef> many;
  int awakeCalls = 0;
  void Awake() override { ++awakeCalls; }
};

// The registry is global and the tests can share a process in any order, so each test that needs
// Linked calls this and the flag lets only the first call register it.
void RegisterOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::TypeRegistry::Global()
      .Register<Linked>("Linked")
      .Field("count", &Linked::count)
      .Field("label", &Linked::label)
      .Field("partner", &Linked::partner)
      .Field("sibling", &Linked::sibling)
      .Field("many", &Linked::many);
}

TEST(Instantiate, DeepCopiesFieldsChildrenAndRepointsInternalReferences) {
  RegisterOnce();
  World world;
  GameObject* outside = world.CreateObject("Outside");
  GameObject* root = world.CreateObject("Gem");
  root->SetTag("Collectable");
  root->SetLayer(4);
  GameObject* child = world.CreateObject("Body", &root->transform());
  child->transform().SetLocalPosition({0, 1, 0});
  auto* rootLink = root->AddComponent<Linked>();
  auto* childLink = child->AddComponent<Linked>();
  rootLink->count = 7;
  rootLink->label = "seven";
  rootLink->partner = child;
  rootLink->sibling = childLink;
  // One entry inside the hierarchy and one outside, so a single list has to be repointed element
  // by element.
  rootLink->many = {child, outside};
  childLink->partner = outside;
  rootLink->awakeCalls = 0;  // the copy carries the field; its own Awake adds one

  GameObject* copy = world.Instantiate(*root, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(copy->name(), "Gem(Clone)");
  EXPECT_EQ(copy->tag(), "Collectable");
  EXPECT_EQ(copy->layer(), 4);
  ASSERT_EQ(copy->transform().childCount(), 1u);
  GameObject* copiedChild = &copy->transform().GetChild(0)->gameObject();
  EXPECT_EQ(copiedChild->name(), "Body") << "only the root carries the suffix";
  // The copied root stands at (5, 0, 0) without rotation and the child keeps its local (0, 1, 0),
  // which puts the child at (5, 1, 0) in the world.
  EXPECT_FLOAT_EQ(copiedChild->transform().position().x, 5.0f);
  EXPECT_FLOAT_EQ(copiedChild->transform().position().y, 1.0f);

  auto* copyLink = copy->GetComponent<Linked>();
  ASSERT_NE(copyLink, rootLink);
  EXPECT_EQ(copyLink->count, 7);
  EXPECT_EQ(copyLink->label, "seven");
  EXPECT_EQ(copyLink->partner.get(), copiedChild);
  // A component reference is repointed to the matching component on the copied child, not merely
  // to the copied object.
  EXPECT_EQ(copyLink->sibling.get(), copiedChild->GetComponent<Linked>());
  ASSERT_EQ(copyLink->many.size(), 2u);
  EXPECT_EQ(copyLink->many[0].get(), copiedChild);
  EXPECT_EQ(copyLink->many[1].get(), outside) << "references leaving the hierarchy stay";
  EXPECT_EQ(copiedChild->GetComponent<Linked>()->partner.get(), outside);
  EXPECT_EQ(copyLink->awakeCalls, 1);
}

TEST(Instantiate, TemplatesAreInvisibleAndCopiesOfThemAreNormalObjects) {
  RegisterOnce();
  World world;
  GameObject* prefab = world.CreateTemplate("Piece");
  auto* link = prefab->AddComponent<Linked>();
  EXPECT_EQ(link->awakeCalls, 0);
  // The template's Linked is the only one so far, so a null result shows that the search passes
  // over templates.
  EXPECT_EQ(world.FindObjectOfType<Linked>(), nullptr);
  GameObject* copy = engine::Instantiate(*prefab);
  EXPECT_FALSE(copy->isTemplate());
  EXPECT_EQ(world.FindObjectOfType<Linked>(), copy->GetComponent<Linked>());
  EXPECT_EQ(copy->GetComponent<Linked>()->awakeCalls, 1);
}

TEST(Instantiate, UnregisteredComponentIsRefusedWithItsName) {
  // Local to this test and never registered, which is what makes the copy fail.
  struct Unlisted : engine::Component {};
  World world;
  GameObject* object = world.CreateObject("Odd");
  object->AddComponent<Unlisted>();
  try {
    world.Instantiate(*object);
    FAIL() << "expected an error";
  } catch (const std::logic_error& error) {
    // The message has to name the object as well as the cause, so that the faulty object can be
    // found in a large scene.
    EXPECT_NE(std::string(error.what()).find("'Odd'"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("not registered"), std::string::npos);
  }
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

TEST(Instantiate, CopyPlacedInsideItsOwnOriginalIsCopiedOnce) {
  RegisterOnce();
  engine::World world;
  engine::GameObject* root = world.CreateObject("Stack");
  engine::GameObject* child = world.CreateObject("Slice", &root->transform());
  child->AddComponent<Linked>();
  // The copy becomes a child of the very object being copied. Walking the live child list would
  // meet the new copy as well, so the children to copy must be settled before it is attached.
  engine::GameObject* copy = world.Instantiate(*root, &root->transform());
  EXPECT_EQ(copy->transform().parent(), &root->transform());
  EXPECT_EQ(copy->transform().childCount(), 1u) << "only the original's child is copied, not the copy itself";
  EXPECT_EQ(root->transform().childCount(), 2u);
  // By now root has two children, Slice and the first copy, and both are copied; the result goes
  // under the original Slice.
  engine::GameObject* underChild = world.Instantiate(*root, &child->transform());
  EXPECT_EQ(underChild->transform().childCount(), 2u) << "the tree as it was before copying: Slice and Stack(Clone)";
}

}  // namespace
}  // namespace enginetest
