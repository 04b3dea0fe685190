// The runner's contact rules, driven directly through CharacterLogic's three handlers in a world
// built in code, headless. The model builder is a recording stand-in: its routines started by
// name run until stopped, so the test sees which ones a contact starts or stops.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "building/build_manager.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/services/analytics.h"
#include "engine/services/vibration.h"
#include "flow/game_manager.h"
#include "presentation/audio_manager.h"
#include "runner/camera_follow.h"
#include "runner/character_contact_rules.h"
#include "runner/character_logic.h"
#include "building/clipping_plane.h"
#include "items/item_properties.h"
#include "runner/neighbour_push.h"
#include "items/trigger_data.h"
#include "slicing/mouse_slice.h"
#include "tests/flow/flow_fixture.h"

namespace {

using runner::CharacterLogic;

// The builder's routines wait until they are stopped; each start is written down.
class RecordingBuildManager : public building::BuildManager {
 public:
  // Starts are appended in order and never removed, so a test can tell a second start of a routine
  // from one that merely keeps running.
  std::vector<std::string> started;

  // The entry is written when the coroutine body first runs. The table test reads `started`
  // without advancing a frame, so the part before the first co_await has to run during the start
  // itself. The coroutine keeps only the pointer, so `name` must outlive it; the string literals
  // passed below do.
  engine::Routine Wait(const char* name) {
    started.emplace_back(name);
    while (true) co_await engine::NextFrame();
  }
  // Each wrapper is an ordinary function that hands back the coroutine made by Wait. Three are
  // needed because a routine is registered as a member function under a name, which leaves no
  // place to pass that name as an argument.
  engine::Routine RecordBuild() { return Wait("Build"); }
  engine::Routine RecordDestroy() { return Wait("Destroy"); }
  engine::Routine RecordLava() { return Wait("LastLavaEating"); }
};

// The registry is global while the fixture is built anew for each test, so the static flag lets
// the registration happen once per process.
void RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  flowtest::RegisterAllTypes();
  // The names must match those the contact rules use to start and stop routines. They also have to
  // equal the strings passed to Wait, or `started` would disagree with IsRoutineRunning.
  engine::TypeRegistry::Global()
      .Register<RecordingBuildManager>("RecordingBuildManager")
      .RoutineMethod("Build", &RecordingBuildManager::RecordBuild)
      .RoutineMethod("Destroy", &RecordingBuildManager::RecordDestroy)
      .RoutineMethod("LastLavaEating", &RecordingBuildManager::RecordLava);
}

// Selects which of the runner's two entry handlers Touch calls.
enum class Contact { Trigger, Hit };

// Googletest builds a new fixture for every test and for every table row, so tallies, flags and
// recorded starts do not carry over. Inside a test that loops over cases the world is shared, and
// the loop must reset what the previous case changed.
class ContactRulesTest : public ::testing::Test {
 protected:
  ContactRulesTest() {
    RegisterTypes();
    world = std::make_unique<engine::World>();
    // A fixed step makes timed checks repeatable: 0.3 s is 18 frames.
    world->SetFixedFrameTime(1.0f / 60.0f);
    engine::GameObject* cameraObject = world->CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    // The gem test depends on this z: a gem at z 12 lies 12 - (-9) = 21 units in front of the
    // camera.
    cameraObject->transform().SetPosition({0.0f, 7.0f, -9.0f});
    camera = cameraObject->AddComponent<engine::Camera>();
    audio = world->CreateObject("Services")->AddComponent<presentation::AudioManager>();
    audio->vibrate = true;

    // The batch lives until the constructor returns, so it spans the creation of every object
    // below and the wiring of the runner's references at the end.
    engine::World::LifecycleBatch batch(*world);
    // The level is under way: the controller never raises a level start here, so the runner and
    // the builder stay as each test sets them.
    gm = world->CreateObject("GameManager")->AddComponent<flow::GameManager>();
    gm->SetEnabled(false);
    engine::GameObject* pieces = world->CreateObject("SlicedPieces");
    world->CreateObject("MouseSlice")->AddComponent<slicing::MouseSlice>()->ObjectContainer = pieces;
    builder = world->CreateObject("BuildManager")->AddComponent<RecordingBuildManager>();
    follow = cameraObject->AddComponent<runner::CameraFollow>();
    plane = world->CreateObject("ClipPlane")->AddComponent<building::ClippingPlane>();
    runnerObject = world->CreateObject("Runner");
    runnerObject->transform().SetPosition({0.0f, 1.0f, -20.0f});  // clear of the items it is told about
    runnerObject->AddComponent<engine::CharacterController>();
    logic = runnerObject->AddComponent<CharacterLogic>();
    // The four collaborators are assigned by hand. Tests that clear one of them later see the
    // error the handlers raise for it.
    logic->gameManager = gm;
    logic->buildManager = builder;
    logic->cameraFollow = follow;
    logic->clippingPlane = plane;
  }

  // The level has started and the runner is moving, as after the first touch.
  void StartRunning() {
    // The frame runs before the flags are set, so nothing the components do in their first frame
    // can undo them. Tests also call this once per case to restore the running state; it leaves
    // the tally, the builder's flags and the game-over flags alone.
    world->Frame();
    logic->moving = true;
    logic->moveSideWays = true;
    follow->followTarget = true;
  }

  // A track object as the level templates make them: a cube with a kinematic body and a box.
  engine::Collider& Item(const std::string& tag, glm::vec3 position = {0.0f, 0.5f, 5.0f},
                         engine::Transform* parent = nullptr) {
    // Each call makes a new object that stays in the world, so repeated calls with one tag give
    // separate items.
    engine::GameObject* object = world->CreateObject(tag + " item");
    object->SetTag(tag);
    if (parent) object->transform().SetParent(parent, false);
    // The position is set after the parent, so it is the final world position whatever the group's
    // offset. A group at x 1 with an item asked for at x 1.5 leaves that item at 1.5, not 2.5.
    object->transform().SetPosition(position);
    object->AddComponent<engine::MeshFilter>()->sharedMesh.asset = engine::CreateCubeMesh();
    object->AddComponent<engine::MeshRenderer>();
    object->AddComponent<engine::Rigidbody>()->isKinematic = true;
    return *object->AddComponent<engine::BoxCollider>();
  }

  // The normal matters to controller hits only; a trigger contact ignores it. The default points
  // straight up, so its z of 0 does not count as a frontal hit.
  void Touch(Contact contact, engine::Collider& collider, glm::vec3 normal = {0.0f, 1.0f, 0.0f}) {
    if (contact == Contact::Trigger) {
      logic->OnTriggerEnter(collider);
    } else {
      engine::ControllerColliderHit hit;
      hit.collider = &collider;
      hit.normal = normal;
      logic->OnControllerColliderHit(hit);
    }
  }

  // The empty string means the level is still running. The remark is part of a loss, so a row
  // expecting "lost INCOMPLETE" also checks the reason given to the controller.
  std::string Outcome() const {
    if (!gm->gameOver) return "";
    return gm->gameWon ? "won" : "lost " + gm->lastRemark;
  }

  // Members are destroyed in reverse order, so the save data and the three recorders outlive the
  // world declared after them and are still there while its components shut down.
  flowtest::TemporarySaveData saveData;
  engine::RecordingAnalytics analytics;
  engine::RecordingVibration vibration;
  engine::RecordingLog log;
  std::unique_ptr<engine::World> world;
  // This and the pointers below are borrowed from the world, which owns the objects; none may be
  // used once `world` is gone.
  engine::Camera* camera = nullptr;
  presentation::AudioManager* audio = nullptr;
  flow::GameManager* gm = nullptr;
  RecordingBuildManager* builder = nullptr;
  runner::CameraFollow* follow = nullptr;
  building::ClippingPlane* plane = nullptr;
  engine::GameObject* runnerObject = nullptr;
  CharacterLogic* logic = nullptr;
};

// One contact with one tagged object, from a given tally, and everything it is seen to change.
struct RuleCase {
  const char* tag;
  Contact contact;
  int tallyBefore;
  int tallyAfter;
  // Compared with the runner's own copy of the flag as well, since the two are expected to agree.
  bool building;               // the builder's flag afterwards
  // The row expects exactly this one start; an additional routine fails it too.
  const char* routine;         // started on the builder, "" for none
  const char* outcome;         // "", "won" or "lost REMARK"
  bool movingAfter;
  bool completed = false;      // the model is complete when touched
};

// Used both as the failure trace and as the raw material for the test name, so two rows that
// differ only in a field left out here get the same description.
std::string Describe(const RuleCase& c) {
  return std::string(c.tag) + (c.contact == Contact::Trigger ? " trigger" : " hit") + " from tally " +
         std::to_string(c.tallyBefore) + (c.completed ? ", complete model" : "");
}

// The tally has no general floor. CollectableDestroy does nothing at exactly 0 but takes -1 to -2,
// while Lava and DestroyMulti go from 0 to -1. Rainbow counts on a trigger and not on a hit. These
// rows pin such differences between tags and handlers, so a shared clamp or a merged handler would
// break them.
const RuleCase kRuleCases[] = {
    // tag, contact, tally before/after, building, routine, outcome, moving afterwards[, complete]
    {"CollectableBuild", Contact::Trigger, 0, 1, true, "", "", true},
    {"CollectableBuild", Contact::Hit, 2, 3, true, "", "", true},
    {"Rainbow", Contact::Trigger, 0, 1, false, "", "", true},
    {"Rainbow", Contact::Hit, 0, 0, false, "", "", true},
    {"CollectableDestroy", Contact::Trigger, 2, 1, false, "", "", true},
    {"CollectableDestroy", Contact::Trigger, 0, 0, false, "", "", true},
    {"CollectableDestroy", Contact::Hit, 0, 0, false, "", "", true},
    {"CollectableDestroy", Contact::Hit, -1, -2, false, "", "", true},
    {"Collectable", Contact::Trigger, 0, 1, true, "Build", "", true},
    {"Collectable", Contact::Hit, 3, 4, true, "Build", "", true},
    {"Lava", Contact::Trigger, 0, -1, true, "Destroy", "", true},
    {"Lava", Contact::Hit, 2, 1, true, "Destroy", "", true},
    {"BuildMulti", Contact::Trigger, 0, 1, false, "", "", true},
    {"BuildMulti", Contact::Hit, 0, 1, false, "", "", true},
    {"DestroyMulti", Contact::Trigger, 0, -1, false, "", "", true},
    {"DestroyMulti", Contact::Hit, 1, 0, false, "", "", true},
    {"Gem", Contact::Trigger, 1, 1, false, "", "", true},
    {"Gem", Contact::Hit, 1, 1, false, "", "", true},
    {"FirstMul", Contact::Trigger, 0, 0, false, "LastLavaEating", "", true},
    {"FirstMul", Contact::Hit, 0, 0, false, "LastLavaEating", "", true},
    {"LastMul", Contact::Trigger, 5, 5, false, "", "won", false},
    {"LastMul", Contact::Hit, 5, 5, false, "", "won", false},
    {"CompleteCheckTrigger", Contact::Trigger, 3, 3, false, "", "lost INCOMPLETE", false},
    {"CompleteCheckTrigger", Contact::Hit, 3, 3, false, "", "lost INCOMPLETE", false},
    {"CompleteCheckTrigger", Contact::Trigger, 3, 3, false, "", "", true, true},
    {"CompleteCheckTrigger", Contact::Hit, 3, 3, false, "", "", true, true},
    {"LastLava", Contact::Trigger, 2, 2, false, "", "", true},
    {"UpdateConstantly", Contact::Hit, 2, 2, false, "", "", true},
    {"Platform", Contact::Hit, 2, 2, false, "", "", true},
    {"Untagged", Contact::Trigger, 2, 2, false, "", "", true},
};

// Joins the prepared world with one row of the table, so every row starts from a newly built
// scene.
class RuleTableTest : public ContactRulesTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleTableTest, ChangesTallyRoutinesAndOutcomeAsItsRowSays) {
  const RuleCase& c = GetParam();
  SCOPED_TRACE(Describe(c));
  StartRunning();
  // Set after StartRunning, so the first frame cannot alter the row's starting tally.
  logic->count = c.tallyBefore;
  builder->buildCompleted = c.completed;
  Touch(c.contact, Item(c.tag));

  EXPECT_EQ(logic->count, c.tallyAfter);
  EXPECT_EQ(builder->building, c.building);
  EXPECT_EQ(logic->building, c.building);
  // An empty routine name begins with the terminating zero, so the test on its first character
  // yields an empty list and the comparison then demands that nothing was started.
  const std::vector<std::string> routines =
      *c.routine ? std::vector<std::string>{c.routine} : std::vector<std::string>{};
  EXPECT_EQ(builder->started, routines);
  if (*c.routine) {
    EXPECT_TRUE(builder->IsRoutineRunning(c.routine));
  }
  EXPECT_EQ(Outcome(), c.outcome);
  EXPECT_EQ(logic->moving, c.movingAfter);
  // The pass is remembered only when the gate is touched with a complete model; an incomplete one
  // loses the level instead.
  EXPECT_EQ(logic->passedCompletionCheckUp, c.completed && std::string(c.tag) == "CompleteCheckTrigger");
  // Holds for every row because the table leaves out FallBottom, the tag that stops the camera
  // follow.
  EXPECT_TRUE(follow->followTarget);
}

// Googletest accepts only letters, digits and underscores in these names and needs them unique.
// The row hitting CollectableDestroy at -1 becomes "CollectableDestroy_hit_from_tally__1_7": the
// space and the minus sign each turn into an underscore, and 7 is the row index. Inserting a row
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Rows, RuleTableTest, ::testing::ValuesIn(kRuleCases), [](const auto& info) {
  std::string name = Describe(info.param);
  // The cast to unsigned char matters because std::isalnum is undefined for negative values other
  // than EOF.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name + "_" + std::to_string(info.index);
});

TEST_F(ContactRulesTest, ContactsBeforeTheFirstTouchOrAfterTheLevelEndChangeNothingButExitsStillStop) {
  StartRunning();
  // Two routines are started while contacts still count, so the end of the test has something
  // running to stop.
  logic->OnTriggerEnter(Item("Collectable"));
  logic->OnTriggerEnter(Item("Lava"));
  ASSERT_EQ(builder->started, (std::vector<std::string>{"Build", "Destroy"}));

  for (bool waiting : {true, false}) {
    SCOPED_TRACE(waiting ? "waiting for the first touch" : "after the game is over");
    // Each pass closes one gate and leaves the other open: first not moving with the game not
    // over, then moving with the game over. Either condition alone must block the contact.
    logic->moving = !waiting;
    gm->gameOver = !waiting;
    const int tally = logic->count;
    // On a running level these tags would change the tally, start a routine, or end the level.
    for (const char* tag : {"CollectableBuild", "Collectable", "FirstMul", "CompleteCheckTrigger", "LastMul"}) {
      Touch(Contact::Trigger, Item(tag));
      Touch(Contact::Hit, Item(tag));
    }
    // A normal z of -1 is a fully frontal hit, which would otherwise end the run.
    Touch(Contact::Hit, Item("Obstacle"), {0.0f, 0.0f, -1.0f});
    EXPECT_EQ(logic->count, tally);
    EXPECT_EQ(builder->started.size(), 2u);
    // Only the win flag is checked, since the test itself sets gameOver in the second pass.
    EXPECT_FALSE(gm->gameWon);
    EXPECT_FALSE(logic->passedCompletionCheckUp);
  }
  // Leaving the zones has no gate: both routines end.
  logic->OnTriggerExit(Item("Collectable"));
  logic->OnTriggerExit(Item("Lava"));
  EXPECT_FALSE(builder->IsRoutineRunning("Build"));
  EXPECT_FALSE(builder->IsRoutineRunning("Destroy"));
}

// A Lava contact sets the building flag, but leaving the zone does not clear it; only leaving a
// Collectable zone does. The LastLava exit ends the routine that a FirstMul contact starts.
TEST_F(ContactRulesTest, LeavingAZoneStopsItsRoutineAndOnlyTheBuildZoneClearsBuilding) {
  struct ExitCase {
    const char* tag;
    const char* routine;  // started before, stopped by the exit
    bool buildingAfter;
  };
  const ExitCase cases[] = {{"Collectable", "Build", false}, {"Lava", "Destroy", true}, {"LastLava", "LastLavaEating", true}};
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.tag);
    StartRunning();
    // Both copies of the flag are raised first, so a cleared one can only come from the exit.
    builder->building = true;
    logic->building = true;
    builder->StartRoutine(c.routine);
    logic->OnTriggerExit(Item(c.tag));
    EXPECT_FALSE(builder->IsRoutineRunning(c.routine));
    EXPECT_EQ(builder->building, c.buildingAfter);
    EXPECT_EQ(logic->building, c.buildingAfter);
  }
}

TEST_F(ContactRulesTest, UpdateConstantlyZonesSwitchTheClipPlaneOnEnterAndExit) {
  StartRunning();
  engine::Collider& zone = Item("UpdateConstantly");
  logic->OnTriggerEnter(zone);
  EXPECT_TRUE(plane->updateConstantly);
  logic->OnTriggerExit(zone);
  EXPECT_FALSE(plane->updateConstantly);
}

// A hit is frontal when the normal's z is strictly below -0.5: -0.5 itself ends nothing, -0.9 ends
// the run. It then wins only if the model is complete now and the check was passed earlier; with
// either missing the level is not won.
TEST_F(ContactRulesTest, OnlyAFrontalObstacleHitEndsTheRunAndItWinsOnlyAfterAPassedCheck) {
  struct WallCase {
    const char* name;
    float normalZ;
    bool completed;
    bool passedCheck;
    bool ends;
    bool wins;
  };
  const WallCase cases[] = {
      {"side contact", 0.0f, true, true, false, false},
      {"glancing contact at exactly -0.5", -0.5f, true, true, false, false},
      {"top contact", 0.0f, false, false, false, false},
      {"frontal, complete and checked", -0.9f, true, true, true, true},
      {"frontal, complete but unchecked", -1.0f, true, false, true, false},
      {"frontal, checked but no longer complete", -1.0f, false, true, true, false},
  };
  for (const WallCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one world, and contacts are ignored once the game is over, so a case that
    // ended the run would mute the next one without this reset.
    gm->gameOver = gm->gameWon = gm->gameLost = false;
    StartRunning();
    builder->buildCompleted = c.completed;
    logic->passedCompletionCheckUp = c.passedCheck;
    builder->StartRoutine("LastLavaEating");
    Touch(Contact::Hit, Item("Obstacle"), {0.0f, 0.0f, c.normalZ});
    EXPECT_EQ(logic->moving, !c.ends);
    EXPECT_EQ(gm->gameWon, c.wins);
    // A win ends the lava finale exactly as the last platform does; a loss ends it too, so a lost
    // level can never add a multiplied score later. A contact that ends nothing leaves it running.
    EXPECT_EQ(builder->IsRoutineRunning("LastLavaEating"), !c.ends);
    // Clears the routine left running by the contacts that end nothing, so the next case begins
    // with a single fresh one.
    builder->StopRoutine("LastLavaEating");
  }
}

TEST_F(ContactRulesTest, FallingOffStopsSteeringAndTheCameraFollow) {
  StartRunning();
  // StartRunning has just set both flags, so finding them false shows that this contact cleared
  // them.
  logic->OnTriggerEnter(Item("FallBottom"));
  EXPECT_FALSE(logic->moveSideWays);
  EXPECT_FALSE(follow->followTarget);
}

// The complete model goes first because the incomplete one ends the level, after which contacts
// are ignored. The log keeps both lines, but neither text contains the other, so each search finds
// its own message.
TEST_F(ContactRulesTest, TheCheckGateLogsWhetherTheModelWasComplete) {
  StartRunning();
  builder->buildCompleted = true;
  Touch(Contact::Hit, Item("CompleteCheckTrigger"));
  EXPECT_TRUE(log.Contains("Build Completed"));
  builder->buildCompleted = false;
  Touch(Contact::Trigger, Item("CompleteCheckTrigger"));
  EXPECT_TRUE(log.Contains("Build not Completed"));
  EXPECT_EQ(Outcome(), "lost INCOMPLETE");
}

TEST_F(ContactRulesTest, ARainbowPlaysTheTapThroughTheSoundServiceInstance) {
  StartRunning();
  // The fixture leaves the sound service unassigned; the contact itself has to look it up.
  ASSERT_FALSE(logic->am);
  logic->OnTriggerEnter(Item("Rainbow"));
  EXPECT_EQ(logic->am.get(), audio);
  EXPECT_EQ(vibration.requests(), (std::vector<std::int64_t>{15}));
}

TEST_F(ContactRulesTest, TriggerDataAndItemPropertiesAreTakenFromTheObjectTouchedLast) {
  StartRunning();
  engine::Collider& first = Item("CollectableBuild");
  auto* data = first.gameObject().AddComponent<items::TriggerData>();
  auto* properties = first.gameObject().AddComponent<items::ItemProperties>();
  logic->OnTriggerEnter(first);
  EXPECT_EQ(logic->td.get(), data);
  EXPECT_EQ(logic->ip.get(), properties);

  // A controller hit replaces the trigger data only; the item properties stay for the cut.
  Touch(Contact::Hit, Item("CollectableBuild"));
  // The second item carries neither component, so the trigger data is cleared rather than left
  // pointing at the earlier object.
  EXPECT_FALSE(logic->td);
  EXPECT_EQ(logic->ip.get(), properties);

  logic->OnTriggerEnter(Item("CollectableBuild"));
  // A trigger contact refreshes the item properties too, so an object without them empties the
  // reference.
  EXPECT_FALSE(logic->ip);
}

TEST_F(ContactRulesTest, ABuildGroupItemHitWithoutItemPropertiesIsReported) {
  StartRunning();
  engine::Collider& item = Item("BuildMulti");
  // Renamed so that the logged name can be told from the default "BuildMulti item".
  item.gameObject().SetName("Bar 3");
  Touch(Contact::Hit, item);
  EXPECT_TRUE(log.Contains("other name Bar 3"));
  EXPECT_TRUE(log.Contains("ip Null"));
}

TEST_F(ContactRulesTest, ADestroyGroupItemLeavesItsGroupWhereItIs) {
  StartRunning();
  engine::Transform& group = world->CreateObject("Group")->transform();
  group.SetPosition({1.0f, 0.0f, 10.0f});
  engine::Collider& item = Item("DestroyMulti", {1.5f, 0.5f, 10.0f}, &group);
  // A sibling stays behind, so a child count of 1 shows that only the touched item left the group.
  Item("DestroyMulti", {0.5f, 0.5f, 10.0f}, &group);
  logic->OnTriggerEnter(item);
  EXPECT_EQ(item.transform().parent(), nullptr);
  // Detaching must keep the world position; keeping the local offset instead would move the item
  // to (0.5, 0.5, 0).
  EXPECT_EQ(item.transform().position(), glm::vec3(1.5f, 0.5f, 10.0f));
  EXPECT_EQ(group.childCount(), 1u);
}

TEST_F(ContactRulesTest, ACollectedGemFliesToTheUpperRightOfTheScreenAndIsHidden) {
  StartRunning();
  engine::Collider& gem = Item("Gem", {1.0f, 0.5f, 12.0f});
  logic->OnTriggerEnter(gem);
  // Read before any further frame, so the destination has to be computed during the contact
  // itself.
  const glm::vec3 viewport = camera->WorldToViewportPoint(logic->gemFinalPosition);
  EXPECT_NEAR(viewport.x, 0.8f, 1e-4f);
  EXPECT_NEAR(viewport.y, 0.8f, 1e-4f);
  // The flight ends at about the gem's own depth: the gem's z of 12 less the camera's -9 gives 21.
  EXPECT_NEAR(logic->gemFinalPosition.z - camera->transform().position().z, 21.0f, 0.5f);
  // The gem must still be visible after 0.3 s and hidden after 0.65 s in total, which brackets the
  // length of the flight.
  flowtest::RunFor(*world, 0.3f);
  EXPECT_TRUE(gem.gameObject().activeSelf());
  flowtest::RunFor(*world, 0.35f);
  EXPECT_FALSE(gem.gameObject().activeSelf());
  const glm::vec3 landed = gem.transform().position();
  EXPECT_NEAR(landed.x, logic->gemFinalPosition.x, 1e-4f);
  EXPECT_NEAR(landed.y, logic->gemFinalPosition.y, 1e-4f);
  EXPECT_EQ(logic->count, 0);
}

TEST_F(ContactRulesTest, TheTallyStartsAgainAtEachLevelSoEarlierBuildsCannotBePaidFor) {
  StartRunning();
  for (int i = 0; i < 3; ++i) logic->OnTriggerEnter(Item("CollectableBuild"));
  ASSERT_EQ(logic->count, 3);
  // Called directly because the disabled controller raises no level start. Without the reset the
  // next CollectableDestroy would take the tally from 3 to 2; after it the tally is 0 and stays
  // there.
  runner::ResetContactRules(*logic);  // the runner's level start
  logic->OnTriggerEnter(Item("CollectableDestroy"));
  EXPECT_EQ(logic->count, 0);  // nothing was built this level, so nothing is removed
  logic->OnTriggerEnter(Item("CollectableBuild"));
  logic->OnTriggerEnter(Item("CollectableDestroy"));
  EXPECT_EQ(logic->count, 0);
}

TEST_F(ContactRulesTest, AMissingCollaboratorIsNamedInsteadOfTouched) {
  StartRunning();
  logic->cameraFollow = nullptr;
  // A try block is used instead of EXPECT_THROW because the message must name the collaborator.
  // ADD_FAILURE is reached only if the handler returns normally.
  try {
    logic->OnTriggerEnter(Item("FallBottom"));
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find("no CameraFollow"), std::string::npos) << error.what();
  }
  logic->buildManager = nullptr;
  EXPECT_THROW(logic->OnTriggerExit(Item("Lava")), std::logic_error);
}

// Neighbour pushes of multi-item groups, on a parent holding the touched item and its neighbours.
TEST(NeighbourPush, PushesLeftNeighboursToMinusXAndRightOnesToPlusXInTheGroupsOrder) {
  engine::World world;
  engine::Transform& parent = world.CreateObject("Group")->transform();
  auto child = [&](const char* name, float x) -> engine::Transform& {
    engine::Transform& t = world.CreateObject(name)->transform();
    t.SetParent(&parent, false);
    t.SetPosition({x, 0.0f, 4.0f});
    return t;
  };
  // The children are added with left and right mixed, so the order of visiting differs from the
  // left-then-right order and the two modes can be told apart.
  child("R1", 2.0f);
  child("L1", -1.0f);
  engine::Transform& touched = child("T", 0.5f);
  // At the same x as the touched item it is neither left nor right, so it appears in neither
  // expected list.
  child("Same", 0.5f);
  child("R2", 1.0f);
  child("L2", -2.0f);

  struct OrderCase {
    runner::NeighbourOrder order;
    std::vector<std::pair<std::string, int>> pushes;
  };
  // Sides are judged against the touched item's x of 0.5, so R2 at 1.0 is on the right.
  // LeftThenRight keeps the group's order within each side: L1 comes before L2 although L2 lies
  // further left.
  const OrderCase cases[] = {
      {runner::NeighbourOrder::AsVisited, {{"R1", 1}, {"L1", -1}, {"R2", 1}, {"L2", -1}}},
      {runner::NeighbourOrder::LeftThenRight, {{"L1", -1}, {"L2", -1}, {"R1", 1}, {"R2", 1}}},
  };
  for (const OrderCase& c : cases) {
    std::vector<std::pair<std::string, int>> pushes;
    // The callback only records and moves nothing, so the second order sees the same layout as the
    // first.
    runner::PushNeighbours(touched, c.order, [&](engine::Transform& t, int direction) {
      pushes.emplace_back(t.gameObject().name(), direction);
    });
    EXPECT_EQ(pushes, c.pushes);
  }

  // An item without a parent has no neighbours, so the callback is never called.
  engine::Transform& alone = world.CreateObject("Alone")->transform();
  int calls = 0;
  runner::PushNeighbours(alone, runner::NeighbourOrder::AsVisited, [&](engine::Transform&, int) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace

namespace {

// Unnamed namespaces in one source file are the same namespace, so the fixture above is visible
// here.
TEST_F(ContactRulesTest, WithoutABuilderOnlyTheRowsThatNeedOneSaySo) {
  StartRunning();
  // Cleared after StartRunning, so only the contacts below run without a builder.
  logic->buildManager = {};
  // The ground (touched every frame) and things no row reacts to need no builder.
  EXPECT_NO_THROW(Touch(Contact::Hit, Item("Platform")));
  EXPECT_NO_THROW(Touch(Contact::Trigger, Item("Untagged")));
  // Both handlers must raise the error themselves, as each reaches the builder through its own
  // path.
  for (const Contact contact : {Contact::Trigger, Contact::Hit}) {
    try {
      Touch(contact, Item("CollectableBuild"));
      ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
      EXPECT_NE(std::string(error.what()).find("no BuildManager"), std::string::npos) << error.what();
    }
  }
}

}  // namespace
