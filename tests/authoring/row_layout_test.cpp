// The row layouts: spacing rows and lanes, the three-lane block's colours and tags, rows of
// two-colour cylinders, and PositionChildren's placements and stepping build windows.
#include <gtest/gtest.h>

#include <vector>

#include "authoring/authoring_error.h"
#include "authoring/multi_group_script.h"
#include "authoring/position_children.h"
#include "authoring/reposition.h"
#include "authoring/three_row_reposition.h"
#include "authoring_fixture.h"
#include "engine/core/asset_ref.h"
#include "engine/render/material.h"

namespace {

using authoringtest::AuthoringTest;

// ---------------------------------------------------------------- spacing a row

struct SpacingCase {
  const char* name;
  int count;
  std::vector<bool> shown;  // of five children
};

// Row builds items 0.3 apart, while the test lays them out 1.5 apart, so a child that was not
// moved fails the position check.
class RepositionTest : public AuthoringTest, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(RepositionTest, ShowsAndSpacesTheFirstCountChildren) {
  const SpacingCase& c = GetParam();
  engine::GameObject* row = Row("Row", 5, nullptr, glm::vec3(1.0f, 0.5f, 10.0f));
  Child(*row, 2).SetActive(false);  // hidden by an earlier layout
  // Taken before the layout runs, because child 0 is the anchor: the expected positions count from
  // where it stood, and reading it afterwards would hide a shift of the whole row.
  const glm::vec3 first = Child(*row, 0).transform().position();
  auto* layout = row->AddComponent<authoring::Reposition>();
  layout->count = c.count;
  layout->gap = 1.5f;
  layout->RepositionChildren();
  for (std::size_t i = 0; i < 5; ++i) {
    engine::GameObject& child = Child(*row, i);
    EXPECT_EQ(child.activeSelf(), c.shown[i]) << "child " << i;
    // Positions are checked for shown children only; nothing is required of where a hidden one
    // stands.
    if (!c.shown[i]) continue;
    // Child 0 stays; each next one is one gap further along +z, keeping x and y of the one before.
    EXPECT_NEAR(child.transform().position().z, first.z + 1.5f * static_cast<float>(i), 1e-5f) << "child " << i;
    EXPECT_NEAR(child.transform().position().x, first.x, 1e-5f) << "child " << i;
  }
}

// A count above the five children shows them all without reading past the end, and a negative
// count behaves like zero.
INSTANTIATE_TEST_SUITE_P(Counts, RepositionTest,
                         ::testing::Values(SpacingCase{"SomeShown", 3, {true, true, true, false, false}},
                                           SpacingCase{"MoreThanTheChildren", 9, {true, true, true, true, true}},
                                           SpacingCase{"None", 0, {false, false, false, false, false}},
                                           SpacingCase{"Negative", -2, {false, false, false, false, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- three-lane block

class ThreeRowRepositionTest : public AuthoringTest {
 protected:
  authoring::ThreeRowReposition* Block(bool withRight = true) {
    engine::GameObject* block = Object("Block", nullptr, glm::vec3(0.0f, 0.0f, 20.0f));
    Row("Left", 4, block, glm::vec3(-1.5f, 0.0f, 0.0f));
    Row("Centre", 4, block);
    if (withRight) Row("Right", 4, block, glm::vec3(1.5f, 0.0f, 0.0f));
    return block->AddComponent<authoring::ThreeRowReposition>();
  }
  // Goes from lane to item to the item's first child, because the renderer, and with it the tag
  // and material, sits on that child and not on the item.
  static const engine::GameObject& Mesh(const engine::GameObject& lane, std::size_t item) {
    return lane.transform().GetChild(item)->GetChild(0)->gameObject();
  }
};

TEST_F(ThreeRowRepositionTest, EachLaneGetsItsLookTagAndCount) {
  authoring::ThreeRowReposition* block = Block();
  block->leftCount = 2;
  block->centreCount = 4;
  block->rightCount = 1;
  // Only the centre lane is switched to destroy. The other two flags stay at their defaults, which
  // must give the build look.
  block->centreDestroy = true;
  block->gap = 2.0f;
  // The left lane shows two items, so this fourth one is hidden before the call and stays hidden
  // after it. The loop below still expects it to be tagged and coloured.
  Child(block->gameObject(), 0).transform().GetChild(3)->gameObject().SetActive(false);
  block->Reposition();

  // The test never sets these pointers or the two materials itself, so they have to be filled in
  // by the component. The lane table below copies the pointers and must be built after the call.
  ASSERT_TRUE(block->left && block->centre && block->right);
  EXPECT_EQ(block->buildMat.path, "materials/CollectableMats/CollectableBuildMat.json");
  EXPECT_EQ(block->destroyMat.path, "materials/CollectableMats/CollectableDestroyMat.json");
  struct Lane {
    engine::GameObject* lane;
    int count;
    const char* tag;
    const engine::AssetRef<engine::Material>& material;
  } lanes[] = {{block->left, 2, "CollectableBuild", block->buildMat},
               {block->centre, 4, "CollectableDestroy", block->destroyMat},
               {block->right, 1, "CollectableBuild", block->buildMat}};
  for (const Lane& lane : lanes) {
    for (std::size_t i = 0; i < 4; ++i) {
      // Hidden items are coloured too, so a larger count later shows them right.
      const engine::GameObject& mesh = Mesh(*lane.lane, i);
      EXPECT_EQ(mesh.tag(), lane.tag) << lane.lane->name() << " item " << i;
      // The tag belongs on the mesh child alone; the item above it stays untagged.
      EXPECT_EQ(lane.lane->transform().GetChild(i)->gameObject().tag(), "Untagged");
      const auto* renderer = mesh.GetComponent<engine::MeshRenderer>();
      ASSERT_EQ(renderer->sharedMaterials.size(), 1u);
      EXPECT_EQ(renderer->sharedMaterials[0].path, lane.material.path);
      EXPECT_EQ(renderer->sharedMaterial(), lane.material.asset);
      EXPECT_EQ(lane.lane->transform().GetChild(i)->gameObject().activeSelf(), static_cast<int>(i) < lane.count);
    }
    // The last shown item of a lane lies count - 1 gaps from the block's z: 22 on the left, 26 in
    // the centre and 20 on the right, where a single item stays at the start.
    EXPECT_NEAR(lane.lane->transform().GetChild(lane.count - 1)->position().z, 20.0f + 2.0f * (lane.count - 1), 1e-5f);
  }
}

TEST_F(ThreeRowRepositionTest, AMissingLaneStopsTheBlockAfterTheLanesBeforeIt) {
  struct Case {
    bool rightDestroy;
    bool logsNul;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    // The recorder keeps messages across cases. Without clearing, the "Nul" logged in the first
    // case would make the second, which expects none, fail.
    log.Clear();
    authoring::ThreeRowReposition* block = Block(false);
    block->leftCount = 4;
    block->rightDestroy = c.rightDestroy;
    try {
      block->Reposition();
      FAIL() << "a block without its right lane was laid out";
    } catch (const authoring::AuthoringError& error) {
      EXPECT_NE(std::string(error.what()).find("\"Right\""), std::string::npos) << error.what();
    }
    EXPECT_EQ(log.Contains("Nul"), c.logsNul);
    // The call is not undone when it throws: the left lane is handled before the search for the
    // right one fails, and it keeps its new tag.
    EXPECT_EQ(Mesh(*block->left, 0).tag(), "CollectableBuild");  // coloured before the failure
    world->DestroyImmediate(&block->gameObject());
  }
}

// ---------------------------------------------------------------- rows of cylinders

class MultiGroupTest : public AuthoringTest {
 protected:
  // The cylinders are created on one spot with no length set, so both their spacing and their
  // lengths after a call come from the group.
  authoring::MultiGroupScript* Group(int cylinders) {
    engine::GameObject* row = Object("Group", nullptr, glm::vec3(0.0f, 0.5f, 30.0f));
    for (int i = 0; i < cylinders; ++i) Cylinder("Cylinder " + std::to_string(i), row);
    return row->AddComponent<authoring::MultiGroupScript>();
  }
  authoring::MultiColorCylinder& CylinderAt(authoring::MultiGroupScript& group, std::size_t i) {
    return *Child(group.gameObject(), i).GetComponent<authoring::MultiColorCylinder>();
  }
};

TEST_F(MultiGroupTest, ConstantSizeKeepsTheFirstBuildLengthCentredOnLongerCylinders) {
  authoring::MultiGroupScript* group = Group(5);
  group->count = 4;
  group->gap = 3.0f;
  group->length = 4.0f;
  group->greenPercentFrom = 0.25f;
  group->greenPercentTo = 0.75f;
  group->increaseLength = true;
  group->decreaseLength = true;  // increaseLength wins
  group->step = 1.0f;
  group->constantSize = true;
  group->SetCollectableDistance();

  // The build length is taken from the first cylinder: 4 * (0.75 - 0.25) = 2. Cylinder 3 is 7
  // long, so its window shrinks to 2/7 of the length and stays centred on 0.5.
  EXPECT_FLOAT_EQ(group->firstSize, 2.0f);
  for (std::size_t i = 0; i < 4; ++i) {
    authoring::MultiColorCylinder& cylinder = CylinderAt(*group, i);
    const float length = 4.0f + static_cast<float>(i);
    EXPECT_FLOAT_EQ(cylinder.length, length);
    EXPECT_NEAR((cylinder.greenPercentTo - cylinder.greenPercentFrom) * length, 2.0f, 1e-5f) << "cylinder " << i;
    EXPECT_NEAR(cylinder.greenPercentFrom + cylinder.greenPercentTo, 1.0f, 1e-6f) << "cylinder " << i;
    EXPECT_NEAR(cylinder.transform().position().z, 30.0f + 3.0f * static_cast<float>(i), 1e-5f);
  }
  EXPECT_FALSE(Child(group->gameObject(), 4).activeSelf());
  // The fifth cylinder lies beyond the count of 4. It is hidden but otherwise left as created,
  // with length 0.
  EXPECT_EQ(CylinderAt(*group, 4).length, 0.0f);  // hidden cylinders are not touched
  EXPECT_TRUE(log.Contains("Cobsta sixe True"));
}

TEST_F(MultiGroupTest, ARepeatedConstantSizeRowKeepsItsWindowAndLayout) {
  authoring::MultiGroupScript* group = Group(3);
  group->count = 3;
  group->length = 3.0f;
  group->greenPercentFrom = 0.3f;
  group->greenPercentTo = 0.7f;
  group->increaseLength = true;
  group->step = 0.5f;
  group->constantSize = true;
  group->SetCollectableDistance();
  // Cylinder 2 has length 3 + 2 * 0.5 = 4 and a build length of 1.2, so its window is about 0.35
  // to 0.65. Writing that narrower window back to the group would make the second run start from
  // it and shrink the row further.
  const float lastFrom = CylinderAt(*group, 2).greenPercentFrom;
  group->SetCollectableDistance();
  EXPECT_FLOAT_EQ(group->greenPercentFrom, 0.3f);  // the designer's window is not lost
  EXPECT_FLOAT_EQ(group->greenPercentTo, 0.7f);
  EXPECT_FLOAT_EQ(group->firstSize, 3.0f * (0.7f - 0.3f));
  EXPECT_FLOAT_EQ(CylinderAt(*group, 2).greenPercentFrom, lastFrom);
}

TEST_F(MultiGroupTest, SetMultiGroupMakesTheLengthFlagsExclusive) {
  authoring::MultiGroupScript* group = Group(0);
  group->increaseLength = true;
  group->decreaseLength = true;
  group->SetMultiGroup();
  // With both flags set, increaseLength wins and the other is cleared. The second half shows that
  // decreaseLength survives when it is set alone.
  EXPECT_FALSE(group->decreaseLength);
  group->increaseLength = false;
  group->decreaseLength = true;
  group->SetMultiGroup();
  EXPECT_TRUE(group->decreaseLength);
}

TEST_F(MultiGroupTest, AShrinkingRowStopsBeforeACylinderLosesItsLength) {
  authoring::MultiGroupScript* group = Group(4);
  group->count = 4;
  group->length = 1.0f;
  // The lengths run 1.0, 0.5, 0.0, so the third cylinder, index 2, is the first with nothing left
  // and is the one the error has to name.
  group->step = 0.5f;
  group->greenPercentTo = 0.5f;
  group->decreaseLength = true;
  try {
    group->SetCollectableDistance();
    FAIL() << "a cylinder of no length was laid out";
  } catch (const authoring::AuthoringError& error) {
    EXPECT_EQ(error.objectPath(), "Group/Cylinder 2");
  }
  EXPECT_FLOAT_EQ(CylinderAt(*group, 1).length, 0.5f);  // the ones before keep their layout
}

TEST_F(MultiGroupTest, AChildWithoutACylinderIsNamed) {
  authoring::MultiGroupScript* group = Group(1);
  Object("Stray", &group->gameObject());
  // The count has to reach index 1, where the stray object stands.
  group->count = 2;
  EXPECT_THROW(group->SetCollectableDistance(), authoring::AuthoringError);
}

// ---------------------------------------------------------------- PositionChildren

class PositionChildrenTest : public AuthoringTest {
 protected:
  authoring::PositionChildren* Cylinders(int count) {
    engine::GameObject* row = Object("Row", nullptr, glm::vec3(0.0f, 0.0f, 5.0f));
    // A length is set because the window operations lay out cylinders that already have one. The
    // windows stay at their defaults, which lets a test recognize a cylinder that was never
    // reached.
    for (int i = 0; i < count; ++i) Cylinder("Cylinder " + std::to_string(i), row)->length = 4.0f;
    return row->AddComponent<authoring::PositionChildren>();
  }
  std::pair<float, float> Window(authoring::PositionChildren& row, std::size_t i) {
    auto* cylinder = Child(row.gameObject(), i).GetComponent<authoring::MultiColorCylinder>();
    return {cylinder->greenPercentFrom, cylinder->greenPercentTo};
  }
};

TEST_F(PositionChildrenTest, StraightAndSlantedPlacementStartAtTheRow) {
  engine::GameObject* row = Row("Row", 3, nullptr, glm::vec3(1.0f, 0.5f, 5.0f));
  auto* tools = row->AddComponent<authoring::PositionChildren>();
  tools->gap = 2.0f;
  tools->JustReoposChildren();
  for (std::size_t i = 0; i < 3; ++i) {
    const glm::vec3 p = Child(*row, i).transform().position();
    EXPECT_NEAR(glm::distance(p, glm::vec3(1.0f, 0.5f, 5.0f + 2.0f * i)), 0.0f, 1e-5f) << "child " << i;
  }
  tools->startX = -1.0f;
  tools->curveXGap = 0.5f;
  tools->JustCurveChildren();
  for (std::size_t i = 0; i < 3; ++i) {
    const glm::vec3 p = Child(*row, i).transform().position();
    // startX is an offset from the row: 1 + (-1) = 0 for the first child, then 0.5 more for each
    // one after it. The z spacing still comes from gap, giving 5, 7 and 9.
    EXPECT_NEAR(glm::distance(p, glm::vec3(0.0f + 0.5f * i, 0.5f, 5.0f + 2.0f * i)), 0.0f, 1e-5f) << "child " << i;
  }
}

TEST_F(PositionChildrenTest, DoForAllChildrenMakesDestroyItemsAndRefusesWithoutAMaterial) {
  engine::GameObject* row = Row("Row", 2);
  // Puts a tag on the item itself, which the operation must take away, since afterwards only the
  // mesh child may carry one.
  Child(*row, 0).SetTag("CollectableBuild");
  auto* tools = row->AddComponent<authoring::PositionChildren>();
  // The refusal has to come before the first change, or a row without a material would be left
  // half converted. The tag check that follows proves this.
  EXPECT_THROW(tools->DoForAllChildren(), authoring::AuthoringError);
  EXPECT_EQ(Child(*row, 0).tag(), "CollectableBuild");  // untouched

  tools->mat = {"materials/CollectableMats/CollectableDestroyMat.json",
                engine::Assets::Load<engine::Material>("materials/CollectableMats/CollectableDestroyMat.json")};
  tools->DoForAllChildren();
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Child(*row, i).tag(), "Untagged");
    const engine::GameObject& mesh = Child(Child(*row, i), 0);
    EXPECT_EQ(mesh.tag(), "CollectableDestroy");
    EXPECT_EQ(mesh.GetComponent<engine::MeshRenderer>()->sharedMaterials.at(0).path, tools->mat.path);
  }
}

TEST_F(PositionChildrenTest, DestroyAllChildrenRemovesThemAtOnce) {
  engine::GameObject* row = Row("Row", 4);
  row->AddComponent<authoring::PositionChildren>()->DestroyAllChildren();
  // No frame runs between the call and this check, so a removal put off to the end of a frame
  // would still count four children.
  EXPECT_EQ(row->transform().childCount(), 0u);
}

TEST_F(PositionChildrenTest, SetMultiColorStepsTheWindowAndStopsAtTheFirstOneOutside) {
  authoring::PositionChildren* row = Cylinders(6);
  // fromChild and toChild count from 1, while Window takes an index from 0: child 2 is
  // Window(*row, 1), and toChild = 6 includes the last of the six.
  row->fromChild = 2;
  row->toChild = 6;
  row->startPercent = 0.6f;
  row->multiGap = 0.2f;
  row->step = 0.1f;
  row->SetMultiColor();
  // Children 2, 3 get 0.6..0.8 and 0.7..0.9 (approximately); child 4 would be 0.8..1.0 (a hair
  // over 1 in floats or not), child 5 0.9..1.1 stops the run at the latest.
  EXPECT_NEAR(Window(*row, 1).first, 0.6f, 1e-6f);
  EXPECT_NEAR(Window(*row, 2).first, 0.7f, 1e-6f);
  // Index 4 is child 5, whose window would end at about 1.1. The run stops before writing it, so
  // the default end of 0.5 is still there.
  EXPECT_FLOAT_EQ(Window(*row, 4).second, 0.5f);  // never reached: still the default window
  EXPECT_FLOAT_EQ(Window(*row, 0).second, 0.5f);  // before fromChild
  EXPECT_TRUE(log.Contains("return"));
  // The fields are turned round for the next run, which walks back from the high end.
  EXPECT_FLOAT_EQ(row->step, -0.1f);
  EXPECT_FLOAT_EQ(row->multiGap, -0.2f);
  EXPECT_FLOAT_EQ(row->startPercent, 1.0f);
  // Starting at 1.0 with multiGap -0.2, the raw window runs from 1.0 to 0.8. The ends are swapped
  // before they are stored, so child 2 gets 0.8 to 1.0 with its start below its end.
  row->SetMultiColor();
  EXPECT_NEAR(Window(*row, 1).first, 0.8f, 1e-6f);
  EXPECT_NEAR(Window(*row, 1).second, 1.0f, 1e-6f);
  EXPECT_TRUE(log.Contains("swap"));
}

TEST_F(PositionChildrenTest, SetMultiColorAllChildrenBouncesOffBothEnds) {
  // Coming down from 0.8 to 0 in steps of 0.05 takes about 16 cylinders, so 20 leave room to see
  // the window climb again.
  authoring::PositionChildren* row = Cylinders(20);
  row->startPercent = 0.9f;
  row->multiGap = 0.2f;
  row->step = 0.05f;
  row->SetMultiColorAllChildren();
  // 0.9..1.1 bounces at once: 0.8..1, then 0.05 lower per cylinder until 0..0.2 would be passed.
  EXPECT_NEAR(Window(*row, 0).first, 0.8f, 1e-6f);
  EXPECT_NEAR(Window(*row, 0).second, 1.0f, 1e-6f);
  EXPECT_NEAR(Window(*row, 1).first, 0.75f, 1e-5f);
  EXPECT_NEAR(Window(*row, 1).second, 0.95f, 1e-5f);
  for (std::size_t i = 0; i < 20; ++i) {
    const auto [from, to] = Window(*row, i);
    EXPECT_GE(from, 0.0f) << "cylinder " << i;
    EXPECT_LE(to, 1.0f) << "cylinder " << i;
    // Turning round must move the window without squeezing it: the width stays 0.2 at both ends
    // too.
    EXPECT_NEAR(to - from, 0.2f, 1e-5f) << "cylinder " << i;
  }
  // After the low end (window 0..0.2) the window climbs again.
  std::size_t low = 0;
  while (low < 20 && Window(*row, low).first > 1e-6f) ++low;
  // The next line reads the cylinder after the lowest window, so that one has to exist as well.
  ASSERT_LT(low + 1, 20u) << "the window never reached the low end";
  EXPECT_NEAR(Window(*row, low + 1).first, 0.05f, 1e-5f);
  EXPECT_TRUE(log.Contains("to > 1  step -0.05 multiGap -0.2"));
  EXPECT_TRUE(log.Contains("to < 0"));
}

TEST_F(PositionChildrenTest, WindowOperationsNameTheFieldThatPointsPastTheChildren) {
  struct Case {
    int from, to;
    const char* field;
  } cases[] = {{0, 2, "PositionChildren.fromChild"}, {2, 7, "PositionChildren.toChild"}};
  for (const Case& c : cases) {
    authoring::PositionChildren* row = Cylinders(3);
    row->fromChild = c.from;
    row->toChild = c.to;
    row->multiGap = 0.1f;
    row->step = 0.0f;
    try {
      row->SetMultiColor();
      FAIL() << "children " << c.from << ".." << c.to << " of 3 were accepted";
    } catch (const authoring::AuthoringError& error) {
      EXPECT_EQ(error.field(), c.field);
    }
    world->DestroyImmediate(&row->gameObject());
  }
  authoring::PositionChildren* row = Cylinders(2);
  // A window 1.5 times the cylinder's length fits nowhere between 0 and 1. Bouncing off the ends
  // could never settle it, so the call has to refuse.
  row->multiGap = 1.5f;
  EXPECT_THROW(row->SetMultiColorAllChildren(), authoring::AuthoringError);
}

}  // namespace
