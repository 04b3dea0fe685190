/*
 * Writes small JSON scenes and prefabs into the test's own content folder, loads them and compares
 * the objects that result with the text. Load hands back the scene's root objects in file order,
 * and the checks walk from there to children, components and the objects that references point to.
 * The first test covers plain values and references, the second prefab instances, their overrides
 * and the library that keeps the templates. Prefab files have to be on disk before Load, because
 * building the scene reads them.
 */
#include "scene_fixture.h"

namespace scenetest {
namespace {

using engine::GameObject;

// Runner comes before Camera in the file and yet refers to it, so the references can only be bound
// once both objects exist.
TEST_F(SceneFixture, LoadsValuesPlacementAndReferencesBeforeAnyAwake) {
  WriteFile("prefabs/piece.json", R"({"name": "Piece", "components": [{"type": "Marker", "fields": {"value": 3}}]})");
  // The checked values differ from Probe's defaults (speed 0.25 against 1.5, label "blade" against
  // "probe"), so a field that was skipped cannot pass by chance.
  WriteFile("scenes/a.json", R"({"objects": [
    {"name": "Runner", "id": "runner", "tag": "Player", "layer": 4, "position": [1, 2, 3], "rotation": [0, 90, 0],
     "scale": [2, 2, 2],
     "components": [{"type": "Probe", "fields": {
        "count": 7, "speed": 0.25, "flag": true, "label": "blade", "size": [1, 2], "offset": [0, 1, 0],
        "plane": [0, 1, 0, -2], "tint": [1, 0, 0], "target": {"ref": "camera"},
        "pieceTemplate": {"prefab": "prefabs/piece.json"}, "partner": {"ref": "camera", "component": "Probe"},
        "sound": {"asset": "sounds/cut.wav"}, "numbers": [3, 1, 2], "targets": [{"ref": "camera"}, null],
        "partners": [{"ref": "runner"}]}}],
     "children": [{"name": "Blade", "active": false, "components": [{"type": "Marker", "enabled": false}]}]},
    {"name": "Camera", "id": "camera", "components": [{"type": "Probe"}]}
  ]})");
  // Scene 1 instead of Load's default 0, so the checks on the scene number show that the argument
  // was passed through.
  std::vector<GameObject*> roots = Load("scenes/a.json", 1);
  ASSERT_EQ(roots.size(), 2u);
  GameObject& runner = *roots[0];
  GameObject& camera = *roots[1];
  EXPECT_EQ(world().activeScene(), 1);
  EXPECT_EQ(runner.scene(), 1);
  EXPECT_EQ(runner.tag(), "Player");
  EXPECT_EQ(runner.layer(), 4);
  EXPECT_EQ(runner.transform().localPosition(), glm::vec3(1, 2, 3));
  // The dot product of two unit vectors is 1 only if they point the same way; the tolerance
  // absorbs rounding in the rotation.
  EXPECT_NEAR(glm::dot(runner.transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-5f) << "yaw 90 turns +z to +x";
  EXPECT_EQ(runner.transform().localScale(), glm::vec3(2));

  auto& probe = *runner.GetComponent<Probe>();
  EXPECT_EQ(probe.count, 7);
  EXPECT_FLOAT_EQ(probe.speed, 0.25f);
  EXPECT_TRUE(probe.flag);
  EXPECT_EQ(probe.label, "blade");
  EXPECT_EQ(probe.size, glm::vec2(1, 2));
  EXPECT_EQ(probe.plane, glm::vec4(0, 1, 0, -2));
  EXPECT_EQ(glm::vec4(probe.tint), glm::vec4(1, 0, 0, 1)) << "alpha defaults to opaque";
  EXPECT_EQ(probe.target.get(), &camera) << "a reference to an object later in the file";
  EXPECT_EQ(probe.partner.get(), camera.GetComponent<Probe>());
  ASSERT_NE(probe.pieceTemplate.get(), nullptr);
  EXPECT_TRUE(probe.pieceTemplate->isTemplate());
  EXPECT_EQ(probe.pieceTemplate->GetComponent<Marker>()->value, 3);
  ASSERT_TRUE(probe.sound);
  EXPECT_EQ(probe.sound.path, "sounds/cut.wav");
  EXPECT_EQ(probe.numbers, (std::vector<int>{3, 1, 2}));
  // A null in a list of references keeps its place as an empty entry, so the indices still match
  // the file.
  ASSERT_EQ(probe.targets.size(), 2u);
  EXPECT_EQ(probe.targets[0].get(), &camera);
  EXPECT_FALSE(probe.targets[1]);
  ASSERT_EQ(probe.partners.size(), 1u);
  EXPECT_EQ(probe.partners[0].get(), &probe) << "a component reference without a type takes the field's type";

  // Awake stored this flag when it ran. Testing partner here instead would only show that it was
  // set at some time before Load returned.
  EXPECT_TRUE(probe.partnerWasSetAtAwake) << "fields are set before callbacks run";
  EXPECT_EQ(probe.awakeCalls, 1);
  GameObject& blade = runner.transform().GetChild(0)->gameObject();
  EXPECT_FALSE(blade.activeSelf());
  EXPECT_FALSE(blade.GetComponent<Marker>()->enabled());
  EXPECT_EQ(world().FindObjectsOfType<Probe>().size(), 2u) << "the prefab template is not a scene object";
}

TEST_F(SceneFixture, PrefabInstancesAreCopiesWithOverridesAndTheTemplateIsLoadedOnce) {
  // Spark carries two Markers, the first with the default value 0 and the second with 1, so that
  // an override has to say which one it means.
  WriteFile("prefabs/gem.json", R"({"name": "Gem", "tag": "Collectable", "position": [0, 1, 0],
    "components": [{"type": "Probe", "fields": {"count": 1, "target": {"ref": "body"}}}],
    "children": [{"name": "Body", "id": "body", "components": [{"type": "Marker", "fields": {"value": 5}}]},
                 {"name": "Spark", "components": [{"type": "Marker"}, {"type": "Marker", "fields": {"value": 1}}]}]})");
  // Override keys use the names in the prefab: "Body" finds the child that the same override
  // renames to "Core". "Marker#2" is the second Marker, counted from one.
  WriteFile("scenes/row.json", R"({"objects": [
    {"name": "Row", "id": "row", "children": [
      {"prefab": "prefabs/gem.json", "id": "first"},
      {"prefab": "prefabs/gem.json", "overrides": {"name": "Second", "position": [4, 1, 0], "tag": "Destroy",
        "components": {"Probe": {"count": 9, "target": {"ref": "row"}}},
        "children": {"Body": {"name": "Core", "active": false, "components": {"Marker": {"value": 6}}},
                     "Spark": {"components": {"Marker#2": {"value": 2}}}}}}]},
    {"name": "Watcher", "components": [{"type": "Probe", "fields": {"targets": [{"ref": "first"}]}}]}
  ]})");
  std::vector<GameObject*> roots = Load("scenes/row.json");
  GameObject& row = *roots[0];
  ASSERT_EQ(row.transform().childCount(), 2u);
  GameObject& first = row.transform().GetChild(0)->gameObject();
  GameObject& second = row.transform().GetChild(1)->gameObject();

  EXPECT_EQ(first.name(), "Gem") << "an instance keeps the prefab's name, without (Clone)";
  EXPECT_EQ(first.tag(), "Collectable");
  EXPECT_EQ(first.transform().localPosition(), glm::vec3(0, 1, 0));
  EXPECT_EQ(first.GetComponent<Probe>()->target.get(), &first.transform().Find("Body")->gameObject())
      << "references inside the prefab point into the copy";
  EXPECT_EQ(roots[1]->GetComponent<Probe>()->targets[0].get(), &first);

  EXPECT_EQ(second.name(), "Second");
  EXPECT_EQ(second.tag(), "Destroy");
  EXPECT_EQ(second.transform().localPosition(), glm::vec3(4, 1, 0));
  EXPECT_EQ(second.GetComponent<Probe>()->count, 9);
  // The prefab's own reference went to its Body; the override's "row" is an id of the scene file,
  // so overrides look ids up there.
  EXPECT_EQ(second.GetComponent<Probe>()->target.get(), &row);
  ASSERT_NE(second.transform().Find("Core"), nullptr);
  GameObject& core = second.transform().Find("Core")->gameObject();
  EXPECT_FALSE(core.activeSelf());
  EXPECT_EQ(core.GetComponent<Marker>()->value, 6);
  std::vector<Marker*> sparks;
  second.transform().Find("Spark")->gameObject().GetComponents(sparks);
  ASSERT_EQ(sparks.size(), 2u);
  // Only the second Marker was overridden, from 1 to 2; the first keeps its default.
  EXPECT_EQ(sparks[0]->value, 0);
  EXPECT_EQ(sparks[1]->value, 2);

  auto& library = world().GetSystem<engine::PrefabLibrary>();
  GameObject* gemTemplate = library.Find("prefabs/gem.json");
  ASSERT_NE(gemTemplate, nullptr);
  EXPECT_EQ(gemTemplate->GetComponent<Probe>()->count, 1) << "overrides leave the template alone";
  EXPECT_EQ(gemTemplate->GetComponent<Probe>()->awakeCalls, 0) << "templates get no callbacks";
  WriteFile("prefabs/gem.json", R"({"name": "Changed"})");
  EXPECT_EQ(library.Load("prefabs/gem.json"), gemTemplate) << "loaded once, then cached";
}

}  // namespace
}  // namespace scenetest
