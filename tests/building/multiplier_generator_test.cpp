// The multiplier zone: its layout for the default and edited settings, the obstacle widths per
// level, the replacement at every level start and the placement at the level's marker, on small
// templates built in code; then the game's own prefabs in their test scene. Headless.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "building/multiplier_generator.h"
#include "engine/core/content_error.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/analytics.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "tests/flow/flow_fixture.h"
#include "tuning/tweak.h"

namespace {

using building::MultiplierGenerator;
using engine::GameObject;

// One made object of a zone, in the order the generator made it.
struct ZoneObject {
  // Filled by Zone() from names and scales. A child that fits none of the five kinds keeps an
  // empty string, so a stray object shows up when the list is compared.
  std::string kind;  // "unit", "gap", "guide", "rails", "end"
  // Owned by the world. A new Generate() replaces the zone and the next frame destroys the old
  // objects, so don't follow this pointer past that.
  GameObject* object;
};

// Each test edits the generator's fields, then calls Generate(), which raises the level start on
// the controller and reads the result back from the children of the generator's holder. No frame
// has to run in between.
class MultiplierGeneratorTest : public ::testing::Test {
 protected:
  MultiplierGeneratorTest() {
    flowtest::RegisterAllTypes();
    Build();
  }

  // A controller, a level holder, the three templates and the generator, in a new world.
  void Build() {
    // Build() may run again within one test. The assignment destroys the previous world with
    // everything in it, so every raw pointer below has to be set anew.
    world = std::make_unique<engine::World>();
    world->SetFixedFrameTime(1.0f / 60.0f);
    // The batch lives until the end of Build(), so it spans the field assignments that follow each
    // AddComponent call.
    engine::World::LifecycleBatch batch(*world);
    gm = world->CreateObject("GameManager")->AddComponent<flow::GameManager>();
    level = world->CreateObject("Level");
    gm->currentLevelTransform = level;

    // Template names matter: Zone() recognises the copies as "Unit(Clone)", "End(Clone)" and
    // "Obstacle(Clone)".
    GameObject* unit = world->CreateTemplate("Unit");
    // The platform gets a mesh but no collider, so a BoxCollider found on a copy must have been
    // added by the generator.
    GameObject* platform = world->CreateObject("MulUnit", &unit->transform());
    platform->AddComponent<engine::MeshFilter>()->sharedMesh.asset = engine::CreateCubeMesh();
    platform->AddComponent<engine::MeshRenderer>();
    world->CreateObject("Label", &unit->transform())->AddComponent<engine::Text>();
    GameObject* end = world->CreateTemplate("End");
    end->SetTag("LastMul");
    world->CreateObject("Label", &end->transform())->AddComponent<engine::Text>();
    GameObject* obstacle = world->CreateTemplate("Obstacle");
    // The two cubes stand on either side of the passage. Their x scales are shares of the
    // obstacle's width, and what they leave over is the opening.
    for (const char* name : {"RightCube", "LeftCube"}) {
      GameObject* cube = world->CreateObject(name, &obstacle->transform());
      cube->AddComponent<engine::MeshRenderer>();
      cube->AddComponent<engine::BoxCollider>();
    }

    generator = world->CreateObject("Generator")->AddComponent<MultiplierGenerator>();
    generator->mulTemplate = unit;
    generator->lastMulTemplate = end;
    generator->obstacleTemplate = obstacle;
    // Fewer colours than the default five units, so an ordinary zone already has to start the list
    // over.
    generator->colors = {engine::Color(1, 0, 0, 1), engine::Color(0, 1, 0, 1), engine::Color(0, 0, 1, 1)};
  }

  // Starts a level (the generator hears it from the controller) and lists the zone it made.
  std::vector<ZoneObject> Generate(int levelNumber = 1) {
    // Set before the start is raised, because the obstacle widths depend on the level number.
    gm->currentLevel = levelNumber;
    gm->OnLevelStarted();
    return Zone();
  }

  // Reads the zone without making a new one. Children come back in the order they were added,
  // which GapUnits() relies on.
  std::vector<ZoneObject> Zone() const {
    std::vector<ZoneObject> zone;
    // Looked up on every call, since each level start puts a new holder in place of the old one.
    engine::Transform& holder = generator->lastPlatformParent->transform();
    for (std::size_t i = 0; i < holder.childCount(); ++i) {
      GameObject& object = holder.GetChild(i)->gameObject();
      std::string kind = object.name() == "Unit(Clone)" ? "unit" : object.name() == "End(Clone)" ? "end" : "";
      // The rails are an obstacle copy under another name, which is why the tests can ask them for
      // RightCube and LeftCube too.
      if (object.name() == "Vesk") kind = "rails";
      // Gap obstacles and the guide share a name and differ in height: 0.5 against 0.1. The exact
      // comparison works because 0.5 has an exact float value.
      if (object.name() == "Obstacle(Clone)")
        kind = object.transform().localScale().y == 0.5f ? "gap" : "guide";
      zone.push_back({kind, &object});
    }
    return zone;
  }

  // Keeps the zone's order and returns an empty list when nothing matches, so indexing the result
  // assumes that the zone has at least one such part.
  static std::vector<GameObject*> OfKind(const std::vector<ZoneObject>& zone, const std::string& kind) {
    std::vector<GameObject*> found;
    for (const ZoneObject& part : zone)
      if (part.kind == kind) found.push_back(part.object);
    return found;
  }
  // Index of the unit each gap obstacle was made for (the unit made before it).
  static std::vector<int> GapUnits(const std::vector<ZoneObject>& zone) {
    std::vector<int> units;
    // Starts at -1 so that the first unit becomes index 0. For unit, unit, gap, unit the counter
    // stands at 1 when the gap is met, and the result is {1}.
    int unit = -1;
    for (const ZoneObject& part : zone) {
      if (part.kind == "unit") ++unit;
      if (part.kind == "gap") units.push_back(unit);
    }
    return units;
  }
  // Takes the first Text on the object or below it, so it serves units and end units alike.
  static std::string Label(GameObject& object) { return object.GetComponentInChildren<engine::Text>()->text; }
  static GameObject& Child(GameObject& object, const char* name) { return object.transform().Find(name)->gameObject(); }
  // Local scale, thus a share of the parent's width: 0.325 on an obstacle 10 wide is a cube 3.25
  // wide.
  static float XScale(GameObject& obstacle, const char* cube) { return Child(obstacle, cube).transform().localScale().x; }

  // Members are destroyed in reverse order, so the world goes first and the log, the analytics and
  // the save data outlive everything in it.
  flowtest::TemporarySaveData saveData;
  engine::RecordingAnalytics analytics;
  engine::RecordingLog log;
  std::unique_ptr<engine::World> world;
  // These three point into the world above and are only valid until Build() replaces it.
  flow::GameManager* gm = nullptr;
  GameObject* level = nullptr;
  MultiplierGenerator* generator = nullptr;
};

TEST_F(MultiplierGeneratorTest, TheDefaultZoneHasFiveUnitsOneObstacleAFencedLastTileAndTheEndUnit) {
  const std::vector<ZoneObject> zone = Generate();
  std::vector<std::string> kinds;
  for (const ZoneObject& part : zone) kinds.push_back(part.kind);
  // The order is part of the check: the gap obstacle directly follows the second unit, and the
  // guide and rails follow the last unit but precede the end.
  EXPECT_EQ(kinds, (std::vector<std::string>{"unit", "unit", "gap", "unit", "unit", "unit", "guide", "rails", "end"}));

  const std::vector<GameObject*> units = OfKind(zone, "unit");
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // This level has no marker, so the zone starts at the generator's initial 550, with units one
    // apart: 550, 551, up to 554. Whole numbers of this size are exact in a float.
    EXPECT_EQ(units[i]->transform().position(), glm::vec3(0.0f, 0.0f, 550.0f + i));
    EXPECT_EQ(Label(*units[i]), std::to_string(i + 1) + "x");
    // The last platform is narrowed to 3.5 and stretched to 25. That width equals the guide's
    // opening, 10 * 0.35.
    const glm::vec3 platform = i == 4 ? glm::vec3(3.5f, 2.0f, 25.0f) : glm::vec3(10.0f, 2.0f, 1.0f);
    EXPECT_EQ(Child(*units[i], "MulUnit").transform().localScale(), platform);
  }
  GameObject& gap = *OfKind(zone, "gap")[0];
  EXPECT_EQ(gap.transform().position().z, 551.0f);
  EXPECT_EQ(gap.transform().localScale(), glm::vec3(10.0f, 0.5f, 0.5f));

  GameObject& guide = *OfKind(zone, "guide")[0];
  GameObject& rails = *OfKind(zone, "rails")[0];
  EXPECT_EQ(guide.transform().position().z, 554.0f);
  EXPECT_EQ(guide.transform().localScale(), glm::vec3(10.0f, 0.1f, 0.5f));
  // 0.2 wider than the 3.5 tile it runs along, and just as long. The tolerance covers rounding in
  // x.
  EXPECT_NEAR(rails.transform().localScale().x, 3.7f, 1e-6f);
  EXPECT_EQ(rails.transform().localScale().z, 25.0f);
  for (const char* cube : {"RightCube", "LeftCube"}) {
    SCOPED_TRACE(cube);
    // The opening is 0.35 of the width, so each side takes (1 - 0.35) / 2 = 0.325.
    EXPECT_FLOAT_EQ(XScale(guide, cube), 0.325f);
    EXPECT_FLOAT_EQ(XScale(rails, cube), 0.1f);
    // Collider size is local and gets scaled: 10 * 0.1 makes the flat guide's collider one unit
    // high in the world.
    EXPECT_EQ(Child(guide, cube).GetComponent<engine::BoxCollider>()->size.y, 10.0f);
    EXPECT_EQ(Child(rails, cube).GetComponent<engine::BoxCollider>()->size.y, 10.0f);
    EXPECT_EQ(Child(gap, cube).GetComponent<engine::BoxCollider>()->size.y, 1.0f);  // gap obstacles keep theirs
  }

  GameObject& end = *OfKind(zone, "end")[0];
  // The last unit stands at 550 + 4 and its tile is 25 long, hence 579.
  EXPECT_EQ(end.transform().position(), glm::vec3(0.0f, 0.05f, 579.0f));
  EXPECT_EQ(Label(end), "10x");
}

TEST_F(MultiplierGeneratorTest, OnlyTheFirstUnitCarriesTheFinaleTrigger) {
  const std::vector<GameObject*> units = OfKind(Generate(), "unit");
  GameObject& first = Child(*units[0], "MulUnit");
  EXPECT_EQ(first.tag(), "FirstMul");
  // The component is looked up on the platform itself, not on the unit's root, because the tag
  // checked above sits there as well.
  auto* trigger = first.GetComponent<engine::BoxCollider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger);
  EXPECT_EQ(trigger->size, glm::vec3(1.0f, 2.0f, 1.0f));  // the cube's own box, twice as high
  EXPECT_EQ(trigger->center, glm::vec3(0.0f, 0.0f, 0.5f));
  ASSERT_NE(first.GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_TRUE(first.GetComponent<engine::Rigidbody>()->isKinematic);
  // Starts at 1, past the first unit. A second trigger further on would announce the finale again.
  for (std::size_t i = 1; i < units.size(); ++i) {
    EXPECT_NE(Child(*units[i], "MulUnit").tag(), "FirstMul");
    EXPECT_EQ(Child(*units[i], "MulUnit").GetComponent<engine::BoxCollider>(), nullptr);
  }
}

TEST_F(MultiplierGeneratorTest, TheUnitCountDecidesTheLabelsAndTheEndUnit) {
  struct CountCase {
    int count;
    const char* endLabel;
    float endZ;
  };
  // The end stands at 550 + (count - 1) + 25, so 12 units give 586. With no units there is no long
  // tile either, and it stays at 550. Ten units already need "20x", as "10x" is then the last
  // unit's own label.
  const CountCase cases[] = {{5, "10x", 579.0f}, {10, "20x", 584.0f}, {12, "20x", 586.0f}, {1, "10x", 575.0f},
                             {0, "10x", 550.0f}, {-3, "10x", 550.0f}};
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.count);
    generator->count = c.count;
    const std::vector<ZoneObject> zone = Generate();
    const std::vector<GameObject*> units = OfKind(zone, "unit");
    // A negative count makes as many units as zero does: none.
    EXPECT_EQ(static_cast<int>(units.size()), std::max(c.count, 0));
    // back() on an empty list is undefined, so the cases without units skip the label.
    if (!units.empty()) { EXPECT_EQ(Label(*units.back()), std::to_string(c.count) + "x"); }
    // at() throws if the end unit is missing, which fails the test instead of reading past the
    // list.
    GameObject& end = *OfKind(zone, "end").at(0);
    EXPECT_EQ(Label(end), c.endLabel);
    EXPECT_EQ(end.transform().position(), glm::vec3(0.0f, 0.05f, c.endZ));
  }
}

TEST_F(MultiplierGeneratorTest, TheObstacleSpacingPicksTheUnitsWithGapObstacles) {
  struct GapCase {
    int spacing;
    int count;
    std::vector<int> units;
  };
  // Obstacles begin at unit 1 and repeat by the spacing: 4 over 12 units gives 1, 5, 9. Spacing 1
  // or -1 puts one on every unit, the first and last included. Spacing 0 gives just one, at unit
  // 1, and a single unit has no room for any with spacing 3.
  const GapCase cases[] = {
      {4, 5, {1}},           {4, 12, {1, 5, 9}}, {1, 5, {0, 1, 2, 3, 4}}, {-1, 3, {0, 1, 2}},
      {2, 6, {1, 3, 5}},     {0, 6, {1}},        {7, 5, {1}},             {3, 1, {}},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE("spacing " + std::to_string(c.spacing) + ", count " + std::to_string(c.count));
    generator->xObstacleGap = c.spacing;
    generator->count = c.count;
    EXPECT_EQ(GapUnits(Generate()), c.units);
  }
}

TEST_F(MultiplierGeneratorTest, GapObstaclesNarrowAndShiftAsLevelsRise) {
  // With spacing 1 each of the 40 units gets an obstacle, so one level start yields 40 samples of
  // the width.
  generator->count = 40;
  generator->xObstacleGap = 1;
  struct LevelCase {
    int level;
    float minRight, maxRight;
    float passage;
  };
  // The right cube is fixed up to level 4 and varies from 5 on. At level 12 it runs from 0.1 to
  // 0.7 with a passage of 0.3, so the left cube runs from 0.6 down to 0.
  const LevelCase cases[] = {{1, 0.325f, 0.325f, 0.35f}, {2, 0.325f, 0.325f, 0.35f}, {3, 0.3f, 0.3f, 0.3f},
                             {4, 0.3f, 0.3f, 0.3f},      {5, 0.3f, 0.6f, 0.3f},      {9, 0.3f, 0.6f, 0.3f},
                             {12, 0.1f, 0.7f, 0.3f}};
  for (const LevelCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    std::set<int> tenths;
    for (GameObject* gap : OfKind(Generate(c.level), "gap")) {
      const float right = XScale(*gap, "RightCube");
      EXPECT_GE(right, c.minRight - 1e-6f);
      EXPECT_LE(right, c.maxRight + 1e-6f);
      // Both cubes and the passage always add up to the full width: 0.3 on the right and 0.3 open
      // leave 0.4 on the left, so the opening is off centre from level 3 on.
      EXPECT_NEAR(XScale(*gap, "LeftCube"), 1.0f - (right + c.passage), 1e-6f);
      // 1 - (0.7 + 0.3) can round to slightly below zero, hence the small allowance.
      EXPECT_GE(XScale(*gap, "LeftCube"), -1e-6f);
      // Widths are collected as whole tenths, since float values that should be equal may differ
      // in the last bits. 0.1 becomes 1 and 0.7 becomes 7.
      tenths.insert(static_cast<int>(std::lround(right * 10.0f)));
    }
    EXPECT_FLOAT_EQ(generator->obstacleGap, c.passage);
    // Forty draws reach both ends of a random range.
    if (c.level >= 10) { EXPECT_TRUE(tenths.count(1) && tenths.count(7)); }
  }
}

TEST_F(MultiplierGeneratorTest, UnitColoursAreUsedInTurn) {
  generator->colors = {engine::Color(1, 0, 0, 1), engine::Color(0, 0, 1, 1)};
  std::vector<float> reds;
  for (GameObject* unit : OfKind(Generate(), "unit"))
    reds.push_back(unit->GetComponentInChildren<engine::MeshRenderer>()->material()->color().r);
  // Two colours over five units: units 0, 2 and 4 take the red one, 1 and 3 the blue one.
  EXPECT_EQ(reds, (std::vector<float>{1, 0, 1, 0, 1}));
}

TEST_F(MultiplierGeneratorTest, ALevelStartReplacesTheWholeZone) {
  const std::vector<ZoneObject> first = Generate();
  // These references read as empty once their object is destroyed. The raw pointers in the list
  // could not be tested afterwards.
  std::vector<engine::ObjectRef> old;
  for (const ZoneObject& part : first) old.emplace_back(part.object);
  Generate();
  // Destroyed objects stay until the end of the frame, so the old zone can only be checked after
  // one has run.
  world->Frame();
  for (const engine::ObjectRef& object : old) EXPECT_FALSE(object);
  // A single child means that the old holder went too, not just the parts inside it.
  EXPECT_EQ(generator->transform().childCount(), 1u);
  EXPECT_EQ(generator->lastPlatformParent->name(), "Platform");
}

TEST_F(MultiplierGeneratorTest, TheZoneStartsWhereTheLevelsTrackEnds) {
  // The marker sits two levels below the level object, so a search of direct children alone would
  // miss it.
  GameObject* marker = world->CreateObject("MultiplierStart", &world->CreateObject("Track", &level->transform())->transform());
  marker->transform().SetPosition({0.0f, 0.0f, 120.0f});
  EXPECT_EQ(OfKind(Generate(), "unit")[0]->transform().position().z, 120.0f);
  // Zone() looks at the zone just made. The sum is the start, four unit steps and the long last
  // tile: 149.
  EXPECT_EQ(OfKind(Zone(), "end")[0]->transform().position().z, 120.0f + 4.0f + 25.0f);

  // A longer level moves its marker, and the zone with it.
  marker->transform().SetPosition({0.0f, 0.0f, 310.0f});
  EXPECT_EQ(OfKind(Generate(), "unit")[0]->transform().position().z, 310.0f);

  // The next level is placed elsewhere (not under the controller's holder) while the previous one
  // is still being removed: the zone follows the new one.
  gm->currentLevelTransform = nullptr;
  // Destruction is deferred, so the old marker at 310 still exists when the next zone is made.
  // Picking up 310 instead of 205 would fail the check below.
  world->Destroy(level);
  GameObject* next = world->CreateObject("Level 2");
  world->CreateObject("MultiplierStart", &next->transform())->transform().SetPosition({0.0f, 0.0f, 205.0f});
  EXPECT_EQ(OfKind(Generate(), "unit")[0]->transform().position().z, 205.0f);

  // Finishes removing the first level. With the second one destroyed as well, no marker is left
  // anywhere.
  world->Frame();
  world->DestroyImmediate(next);
  // Without a marker the zone stays where it was last placed, and the log names what is absent.
  EXPECT_EQ(OfKind(Generate(), "unit")[0]->transform().position().z, 205.0f);
  EXPECT_TRUE(log.Contains("the level has no \"MultiplierStart\""));
}

TEST_F(MultiplierGeneratorTest, ContentWithoutWhatTheZoneNeedsIsNamed) {
  struct BadCase {
    const char* problem;
    std::function<void()> spoil;
  };
  // The lambdas capture the fixture by reference, so they act on the generator and world that
  // exist when they are called, after the rebuild in the loop.
  const BadCase cases[] = {
      {"colors is empty", [&] { generator->colors.clear(); }},
      {"no child named \"MulUnit\"", [&] { world->DestroyImmediate(&Child(*generator->mulTemplate, "MulUnit")); }},
      {"obstacleTemplate \"Obstacle\" has no child named \"LeftCube\"",
       [&] { world->DestroyImmediate(&Child(*generator->obstacleTemplate, "LeftCube")); }},
      {"lastMulTemplate is not set", [&] { generator->lastMulTemplate = nullptr; }},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.problem);
    // Every case needs unspoiled templates, otherwise the damage of the case before could raise
    // its error first.
    Build();
    c.spoil();
    try {
      // Called on the generator directly, with no event in between, so the exception arrives in
      // this test's own catch.
      generator->OnLevelStart();
      ADD_FAILURE() << "no error";
    } catch (const engine::ContentError& error) {  // ends the run, not a line in the log
      // Looks for the problem as part of the message, so the wording around it is free to change.
      EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
    }
  }
}

TEST_F(MultiplierGeneratorTest, TheTuningPanelEditsTheSpacingFromTheNextZoneOn) {
  auto* panel = world->CreateObject("Tweak")->AddComponent<tuning::Tweak>();
  world->Frame();  // the generator registers its slot before its first frame
  // Slot 0 shows the generator's own default spacing, which proves that registering filled the
  // panel and not the other way round.
  EXPECT_EQ(panel->ifValueList[0], 4.0f);
  EXPECT_TRUE(generator->set);
  struct EditCase {
    float entered;
    int spacing;
  };
  // Fractions are cut toward zero, so 2.9 gives 2 and -1.5 gives -1. Values beyond the int range
  // end at its limits; a plain cast of such a float would be undefined.
  const EditCase cases[] = {{2.9f, 2}, {-1.5f, -1}, {0.0f, 0}, {1e20f, INT_MAX}, {-1e20f, INT_MIN}};
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.entered);
    panel->ifValueList[0] = c.entered;
    // Writing the slot alone tells nobody. The generator takes the value over when the event is
    // raised.
    panel->valueChange.Raise();
    EXPECT_EQ(generator->xObstacleGap, c.spacing);
  }
  // Replaces the INT_MIN left by the last case. With the default five units, spacing 2 gives
  // obstacles at 1 and 3.
  generator->xObstacleGap = 2;
  EXPECT_EQ(GapUnits(Generate()), (std::vector<int>{1, 3}));
}

// The game's prefabs, in the scene made to look at them.
TEST(MultiplierScene, ThePrefabsGiveLabelsTheEndOfLevelRayCanRead) {
  flowtest::RegisterAllTypes();
  flowtest::TemporarySaveData saveData;
  engine::RecordingAnalytics analytics;
  engine::World world;
  world.SetFixedFrameTime(1.0f / 60.0f);
  world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize({540, 960});
  engine::SceneManager& scenes = world.GetSystem<engine::SceneManager>();
  scenes.SetBuildList({"scenes/multiplier_test.json"});
  scenes.LoadSceneNow(0);
  world.Frame();
  world.Frame();

  auto* generator = world.FindObjectOfType<MultiplierGenerator>();
  ASSERT_NE(generator, nullptr);
  EXPECT_EQ(generator->distance, 60.0f);  // the scene's level marker

  // A downward ray over the middle of the third unit meets its platform on the "Multiplier" layer;
  // the label sits on the collider's grandparent.
  engine::RaycastHit hit;
  const int mask = engine::LayerMask::GetMask({"Multiplier"});
  const float unit = generator->unitWidth;
  // With units of 8 this is 60 + 32 + 25 = 117.
  const float end = 60.0f + 4.0f * unit + 25.0f;  // four units, then the last tile
  // Unit three covers z 76 to 84, so 2.5 units past the start is its middle, 80. Triggers are
  // ignored so that only solid colliders can answer the ray.
  ASSERT_TRUE(engine::Physics::Raycast({1.0f, 5.0f, 60.0f + 2.5f * unit}, {0.0f, -1.0f, 0.0f}, hit, 20.0f, mask,
                                       engine::QueryTriggerInteraction::Ignore));
  engine::Transform* root = hit.collider->transform().parent()->parent();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->gameObject().GetComponentInChildren<engine::Text>()->text, "3x");

  // The end unit: its platform collider ends the level, and its label reads the top multiplier.
  ASSERT_TRUE(engine::Physics::Raycast({0.0f, 5.0f, end + 1.0f}, {0.0f, -1.0f, 0.0f}, hit, 20.0f,
                                       mask, engine::QueryTriggerInteraction::Ignore));
  // The tag is on the collider's own object, while the label has to be reached through the
  // grandparent, as for the ordinary units.
  EXPECT_EQ(hit.collider->gameObject().tag(), "LastMul");
  EXPECT_EQ(hit.collider->transform().parent()->parent()->gameObject().GetComponentInChildren<engine::Text>()->text,
            "10x");

  // The finale's lava volume spans the zone from before its first unit to the end unit.
  GameObject* lava = world.FindWithTag("LastLava");
  ASSERT_NE(lava, nullptr);
  const engine::Bounds bounds = lava->GetComponent<engine::BoxCollider>()->bounds();
  // Strictly before the start and strictly past the end unit's near edge, so a runner is inside
  // the volume before touching the first unit.
  EXPECT_LT(bounds.min().z, 60.0f);
  EXPECT_GT(bounds.max().z, end);
  ASSERT_TRUE(tuning::Tweak::Instance);
  EXPECT_EQ(tuning::Tweak::Instance->ifValueList[0], 4.0f);
}

// Walks a character controller straight along +z and writes down the contacts the runner's rules
// would react to.
class Walker : public engine::Component {
 public:
  // Holds each contact once, in the order of its first occurrence.
  std::vector<std::string> contacts;
  engine::CharacterController* controller = nullptr;

  // Looks on its own object, so the CharacterController must be added before the Walker.
  void Awake() override { controller = GetComponent<engine::CharacterController>(); }
  // The steady downward part keeps it pressed to the ground. At 60 frames per second the forward
  // part is about 0.13 units a frame.
  void Update() override { controller->Move({0.0f, -4.0f * world().time().deltaTime, 8.0f * world().time().deltaTime}); }
  void OnTriggerEnter(engine::Collider& other) override { Note("enter " + other.gameObject().tag()); }
  void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override {
    const std::string& tag = hit.collider->gameObject().tag();
    // Walking along +z, a surface met head-on has a normal pointing back along -z. Brushing the
    // side of a cube gives a sideways normal and doesn't count.
    if (tag == "Obstacle" && hit.normal.z < -0.5f) Note("frontal Obstacle");
    if (tag == "LastMul") Note("hit LastMul");
  }
  void Note(const std::string& contact) {
    // Touching a surface can report a hit on every move, so repeats are dropped to keep the list
    // comparable.
    if (std::find(contacts.begin(), contacts.end(), contact) == contacts.end()) contacts.push_back(contact);
  }
};

TEST(MultiplierScene, ARunnerThroughThePassageReachesTheEndUnitAndOneBesideItHitsTheObstacle) {
  // Static, so repeating the test within one process doesn't register Walker a second time.
  static bool registered = false;
  if (!registered) {
    registered = true;
    flowtest::RegisterAllTypes();
    engine::TypeRegistry::Global().Register<Walker>("Walker");
  }
  struct LaneCase {
    float x;
    std::vector<std::string> contacts;
  };
  // At x 0 the walker fits the opening, at 2 and -2 its centre lies beyond the 1.75 edge. The
  // blocked lanes must not list "hit LastMul", which shows that they were really stopped.
  const LaneCase cases[] = {
      // The finale's lava volume begins just before the first unit.
      {0.0f, {"enter LastLava", "enter FirstMul", "hit LastMul"}},
      {2.0f, {"enter LastLava", "enter FirstMul", "frontal Obstacle"}},
      {-2.0f, {"enter LastLava", "enter FirstMul", "frontal Obstacle"}},
  };
  for (const LaneCase& c : cases) {
    SCOPED_TRACE(c.x);
    // Each lane gets its own world and save data, so no contact or progress carries over.
    flowtest::TemporarySaveData saveData;
    engine::RecordingAnalytics analytics;
    engine::World world;
    world.SetFixedFrameTime(1.0f / 60.0f);
    world.GetSystem<engine::RenderSystem>().SetHeadlessScreenSize({540, 960});
    engine::SceneManager& scenes = world.GetSystem<engine::SceneManager>();
    scenes.SetBuildList({"scenes/multiplier_test.json"});
    scenes.LoadSceneNow(0);
    world.Frame();
    GameObject* body = world.CreateObject("Walker");
    // Three units before the zone's start at 60, so entering the lava volume and the first unit's
    // trigger both happen while walking.
    body->transform().SetPosition({c.x, 1.1f, 57.0f});
    body->AddComponent<engine::CharacterController>();
    auto* walker = body->AddComponent<Walker>();
    // 68 units at 8 per second: over the end unit (z 117 to 121, past four units of 8 and the
    // last tile of 25) when nothing stops it. Level 1's gap obstacle leaves a passage from x -1.75
    // to 1.75 at z 68.
    flowtest::RunFor(world, 8.5f);
    EXPECT_EQ(walker->contacts, c.contacts);
  }
}

}  // namespace
