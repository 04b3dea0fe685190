// The level templates the game plays (level0 and the `levels` list of the level setter prefab),
// checked as a set: each loads, ends in the marker the multiplier zone is laid out from, carries
// only tags the contact rules know, and its collectables can really be cut (a mesh, a kinematic
// body and a trigger collider). The layouts are the tool's own results, so rerunning a row's
// operation changes nothing, and each level holds enough to complete the figure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "authoring/animation_script.h"
#include "building/build_manager.h"
#include "building/pole_script.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/prefab_library.h"
#include "engine/scene/scene_file.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "building/clipping_plane.h"
#include "items/item_properties.h"
#include "play/level_setter.h"
#include "runner/new_behaviour_script.h"
#include "flow_fixture.h"

namespace {

// The runner's speed in the play scene, units per second.
constexpr float kRunnerSpeed = 5.0f;
// The runner starts at z 0; an item this close is cut about a second after the first touch.
constexpr float kFirstItemReach = 5.0f;

const std::set<std::string> kLevelTags = {
    "CollectableBuild", "CollectableDestroy", "Collectable", "Lava",     "BuildMulti",
    "DestroyMulti",     "Rainbow",            "Gem",         "FallBottom", "CompleteCheckTrigger",
    "UpdateConstantly", "Obstacle",           "Platform",    "Untagged"};
// Items the runner cuts (or, for a gem, flies away): each must carry what a cut needs.
const std::set<std::string> kItemTags = {"CollectableBuild", "CollectableDestroy", "BuildMulti", "DestroyMulti", "Rainbow", "Gem"};
// Volumes the runner passes through.
const std::set<std::string> kVolumeTags = {"Collectable", "Lava", "CompleteCheckTrigger", "FallBottom", "UpdateConstantly"};
// The layout operation of each layout component kept on a level's rows.
const std::map<std::string, std::string> kLayoutOperations = {{"Reposition", "RepositionChildren"},
                                                              {"ThreeRowReposition", "Reposition"},
                                                              {"MultiGroupScript", "SetCollectableDistance"},
                                                              {"MultiColorCylinder", "AlignColors"},
                                                              {"RodOverObstacleScript", "Set"}};

bool HasMesh(const engine::GameObject& object) {
  const auto* filter = object.GetComponent<engine::MeshFilter>();
  return filter && filter->GetSharedMesh() && object.GetComponent<engine::MeshRenderer>();
}

void Walk(engine::GameObject& object, std::vector<engine::GameObject*>& out) {
  if (!object.activeSelf()) return;
  out.push_back(&object);
  for (engine::Transform* child : object.transform().children()) Walk(child->gameObject(), out);
}

class LevelTemplatesTest : public ::testing::Test {
 protected:
  LevelTemplatesTest() { flowtest::RegisterAllTypes(); }

  engine::PrefabLibrary& library() { return world.GetSystem<engine::PrefabLibrary>(); }

  flowtest::TemporarySaveData saveData;
  engine::World world;
};

TEST_F(LevelTemplatesTest, EveryTemplateLoadsEndsInItsMarkerAndItsItemsCanBeCut) {
  const auto* setter = library().Load("prefabs/level_setter.json")->GetComponent<play::LevelSetter>();
  ASSERT_NE(setter, nullptr);
  const auto* builder = library().Load("prefabs/build_manager.json")->GetComponent<building::BuildManager>();
  ASSERT_NE(builder, nullptr);
  std::vector<const engine::GameObject*> templates{setter->level0.get()};
  for (const engine::TemplateRef& level : setter->levels) templates.push_back(level.get());
  EXPECT_GE(templates.size(), 12u);

  for (std::size_t index = 0; index < templates.size(); ++index) {
    ASSERT_NE(templates[index], nullptr) << "level " << index + 1;
    engine::GameObject* level = world.Instantiate(*templates[index]);
    SCOPED_TRACE("level " + std::to_string(index + 1) + " (" + level->name() + ")");
    std::vector<engine::GameObject*> objects;
    Walk(*level, objects);

    const engine::Transform* marker = level->transform().Find("MultiplierStart");
    ASSERT_NE(marker, nullptr);
    // About 20 to 30 s of running to the zone, then the finale.
    EXPECT_GE(marker->position().z / kRunnerSpeed, 18.0f);
    EXPECT_LE(marker->position().z / kRunnerSpeed, 30.0f);

    int gates = 0, catches = 0;
    float firstBuildZ = 1e9f, pieces = 0.0f;
    std::set<const engine::Transform*> buildGroups;
    for (engine::GameObject* object : objects) {
      const std::string& tag = object->tag();
      const std::string where = object->name() + " at z " + std::to_string(object->transform().position().z);
      EXPECT_TRUE(kLevelTags.count(tag)) << where << " has the unknown tag \"" << tag << "\"";
      auto* collider = object->GetComponent<engine::Collider>();
      if (kItemTags.count(tag)) {
        ASSERT_NE(collider, nullptr) << where;
        EXPECT_TRUE(collider->isTrigger) << where;
        const auto* body = object->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr) << where;
        EXPECT_TRUE(body->isKinematic) << where;
        const auto* fake = object->GetComponent<items::ItemProperties>();
        if (fake && fake->fakeCut) {
          // Cut by resizing its halves: they carry the looks, stay put until the cut, and sit on
          // the loose pieces' layer so that they never stop the runner.
          for (const auto& half : {fake->rbLeft, fake->rbRight}) {
            ASSERT_TRUE(half) << where;
            EXPECT_TRUE(HasMesh(half->gameObject())) << where;
            EXPECT_TRUE(half->isKinematic) << where;
            EXPECT_EQ(half->gameObject().layer(), engine::kLoosePiecesLayer) << where;
            EXPECT_NE(half->transform().parent(), nullptr) << where;
          }
        } else {
          EXPECT_TRUE(HasMesh(*object)) << where;
        }
        EXPECT_LE(std::abs(object->transform().position().x), 2.1f) << where << " lies off the track";
      }
      if (kVolumeTags.count(tag)) {
        ASSERT_NE(collider, nullptr) << where;
        EXPECT_TRUE(collider->isTrigger) << where;
      }
      if (tag == "Obstacle") {
        // A frontal hit is a controller contact: the block must be solid.
        ASSERT_NE(collider, nullptr) << where;
        EXPECT_FALSE(collider->isTrigger) << where;
        EXPECT_LT(object->transform().position().z, marker->position().z) << where;
      }
      gates += tag == "CompleteCheckTrigger";
      catches += tag == "FallBottom";
      if (tag == "CompleteCheckTrigger") {
        EXPECT_LT(object->transform().position().z + 2.0f, marker->position().z);
      }
      if (tag == "CollectableBuild" || tag == "BuildMulti") {
        firstBuildZ = std::min(firstBuildZ, object->transform().position().z);
        // A group gives one piece: the first item met knocks the others away.
        if (tag == "CollectableBuild" || buildGroups.insert(object->transform().parent()).second) pieces += 1.0f;
      }
      if (tag == "Collectable") {
        const auto* box = dynamic_cast<engine::BoxCollider*>(collider);
        ASSERT_NE(box, nullptr) << where;
        pieces += box->size.z * object->transform().lossyScale().z / kRunnerSpeed / builder->waitTime;
      }
    }
    EXPECT_EQ(gates, 1);
    EXPECT_EQ(catches, 1);
    EXPECT_LE(firstBuildZ, kFirstItemReach);
    EXPECT_GE(pieces, static_cast<float>(builder->count)) << "the level cannot complete the figure";

    // Rerunning every layout operation kept on the level changes nothing.
    for (engine::GameObject* object : objects)
      for (const auto& component : object->components()) {
        const engine::TypeInfo* type = engine::TypeRegistry::Global().FindFor(*component);
        if (!type || !kLayoutOperations.count(type->name)) continue;
        const engine::SceneJson before = engine::SaveObject(*object);
        type->methods.at(kLayoutOperations.at(type->name))(*component);
        EXPECT_TRUE(engine::SaveObject(*object) == before)
            << object->name() << " no longer matches its " << type->name << " layout";
      }
    world.DestroyImmediate(level);
  }
}

// Decorations move in several levels, beside the track and out of play: nothing of them collides
// or carries a tag the contact rules or the bot react to. Some level has a follow zone.
TEST_F(LevelTemplatesTest, DecorationsAnimateBesideTheTrackOutOfPlayAndAFollowZoneIsLaidOut) {
  const auto* setter = library().Load("prefabs/level_setter.json")->GetComponent<play::LevelSetter>();
  ASSERT_NE(setter, nullptr);
  std::vector<const engine::GameObject*> templates{setter->level0.get()};
  for (const engine::TemplateRef& level : setter->levels) templates.push_back(level.get());
  int levelsWithDecorations = 0, followZones = 0;
  for (const engine::GameObject* levelTemplate : templates) {
    engine::GameObject* level = world.Instantiate(*levelTemplate);
    std::vector<engine::GameObject*> objects;
    Walk(*level, objects);
    bool decorated = false;
    for (engine::GameObject* object : objects) {
      followZones += object->CompareTag("UpdateConstantly") && object->GetComponent<engine::Collider>() != nullptr;
      const auto* animation = object->GetComponent<authoring::AnimationScript>();
      if (!animation) continue;
      SCOPED_TRACE(level->name() + "/" + object->name());
      decorated = true;
      EXPECT_TRUE(animation->isAnimated);
      EXPECT_GT(std::abs(object->transform().position().x), 2.5f + 0.5f) << "beside the track, clear of the runner";
      // The decoration: the animated part and what stands with it (its post).
      std::vector<engine::GameObject*> parts;
      Walk(object->transform().parent()->gameObject(), parts);
      for (engine::GameObject* part : parts) {
        EXPECT_EQ(part->GetComponent<engine::Collider>(), nullptr) << part->name();
        EXPECT_TRUE(part->CompareTag("Untagged")) << part->name();
      }
    }
    levelsWithDecorations += decorated;
    world.DestroyImmediate(level);
  }
  EXPECT_GE(levelsWithDecorations, 3);
  EXPECT_GE(followZones, 1);
}

// The pole carries its holder component and a build line that the portion shader draws as a
// band at the clip plane's height.
TEST_F(LevelTemplatesTest, ThePoleHoldsItsScriptAndABuildLineAtTheClipPlane) {
  engine::GameObject* pole = world.Instantiate(*library().Load("prefabs/pole.json"));
  EXPECT_NE(pole->GetComponentInChildren<building::PoleScript>(), nullptr);
  const auto* line = pole->GetComponentInChildren<runner::NewBehaviourScript>();
  ASSERT_NE(line, nullptr);
  const auto* plane = pole->GetComponentInChildren<building::ClippingPlane>();
  ASSERT_NE(plane, nullptr);
  ASSERT_TRUE(line->target);
  auto* renderer = line->target->GetComponentInChildren<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  const std::shared_ptr<engine::Material> material = renderer->material();
  EXPECT_EQ(material->shader()->name(), "portion");
  EXPECT_FLOAT_EQ(material->GetVector("origin").y, plane->transform().position().y);
  EXPECT_FLOAT_EQ(material->GetFloat("halfDist"), line->halfDist);
  EXPECT_FALSE(renderer->shadowCasting) << "a line of light casts no shadow";
}

}  // namespace
