/*
 * Saves live scenes and prefabs to JSON, loads them back and checks that a second save gives the
 * same JSON as the first. The scene tests go through SaveLoadSave, which replaces the fixture's
 * world halfway, while the prefab test saves and reloads a single object through the
 * PrefabLibrary. Besides values, the tests pin down the written form: when an instance stays a
 * reference to its prefab, when it is written out in full, and how references between objects are
 * named. The last test covers a reference that cannot be saved.
 */
#include "scene_fixture.h"

namespace scenetest {
namespace {

using engine::GameObject;
using json = engine::SceneJson;

// Two saves are compared with each other, not with the input file, because the saver chooses its
// own form: the input id \"gem\", for example, comes back as \"Level/Gem\".
class RoundTrip : public SceneFixture {
 protected:
  // Saves scene 0, loads the result into a fresh World and saves that again.
  std::pair<json, json> SaveLoadSave() {
    json first = engine::SaveScene(world(), 0);
    engine::WriteJsonDocument(first, "scenes/saved.json");
    // The old world is destroyed before the new one is made, so nothing can carry over between
    // them. Every object pointer a test took earlier dangles from here on and has to be fetched
    // again from world().
    world_.reset();
    world_ = std::make_unique<engine::World>();
    Load("scenes/saved.json");
    return {first, engine::SaveScene(world(), 0)};
  }
};

TEST_F(RoundTrip, SavedSceneLoadsToTheSameValuesAndKeepsPrefabInstances) {
  WriteFile("prefabs/gem.json", R"({"name": "Gem", "components": [{"type": "Probe", "fields": {"target": {"ref": "body"}}}],
    "children": [{"name": "Body", "id": "body", "components": [{"type": "Marker"}]}]})");
  // The first gem is left unchanged and the second carries overrides, one of them a reference to
  // an object outside the instance. Hud covers the field kinds, including a null in a list, a
  // template, an asset and a reference to its own second Probe through \"index\": 1.
  WriteFile("scenes/a.json", R"({"objects": [
    {"name": "Level", "id": "level", "rotation": [10, 20, 30], "scale": [1, 2, 1], "children": [
      {"prefab": "prefabs/gem.json", "id": "gem"},
      {"prefab": "prefabs/gem.json", "overrides": {"position": [2, 0, 0], "components": {"Probe": {"target": {"ref": "level"}}},
                                                     "children": {"Body": {"components": {"Marker": {"value": 4}}}}}}]},
    {"name": "Hud", "layer": 5, "active": false, "components": [
      {"type": "Probe", "enabled": false, "fields": {"count": -3, "speed": 0.1, "flag": true, "label": "x\"y", "tint": [0.2, 0.4, 0.6, 0.5],
       "offset": [0.3, 0, -1], "partner": {"ref": "hud", "component": "Probe", "index": 1}, "targets": [{"ref": "gem"}, null],
       "pieceTemplate": {"prefab": "prefabs/gem.json"}, "sound": {"asset": "sounds/cut.wav"}, "numbers": [1, 2]}},
      {"type": "Probe"}], "id": "hud"}
  ]})");
  Load("scenes/a.json");
  GameObject* hud = world().RootObjects(0)[1];
  // A copy made at run time from a template is saved as an instance too.
  GameObject* extra = world().Instantiate(*world().GetSystem<engine::PrefabLibrary>().Find("prefabs/gem.json"),
                                          &world().RootObjects(0)[0]->transform());
  // The clone differs from its prefab in position and in the name it got at run time, so both have
  // to be saved as overrides.
  extra->transform().SetLocalPosition({0, 0, 5});

  auto [first, second] = SaveLoadSave();
  EXPECT_EQ(first, second) << first.dump(2) << "\n---\n" << second.dump(2);

  const json& level = first["objects"][0];
  ASSERT_EQ(level["children"].size(), 3u);
  // Hud's Probe refers to this instance, so it needs an id even though nothing in it was
  // overridden. The id is the path of names from the root.
  EXPECT_EQ(level["children"][0], (json{{"prefab", "prefabs/gem.json"}, {"id", "Level/Gem"}})) << "an unchanged instance is just a reference";
  EXPECT_EQ(level["children"][1]["overrides"]["children"]["Body"]["components"]["Marker"]["value"], 4);
  EXPECT_EQ(level["children"][2]["overrides"]["name"], "Gem(Clone)");

  GameObject* loadedHud = world().RootObjects(0)[1];
  EXPECT_NE(loadedHud, hud);
  auto* probe = loadedHud->GetComponent<Probe>();
  EXPECT_FALSE(probe->enabled());
  EXPECT_FLOAT_EQ(probe->speed, 0.1f);
  EXPECT_EQ(probe->label, "x\"y");
  std::vector<Probe*> probes;
  loadedHud->GetComponents(probes);
  EXPECT_EQ(probe->partner.get(), probes[1]) << "the second component of a type";
  // Comparing addresses shows that the reference leads to the gem under Level itself and not to
  // another instance of the same prefab.
  EXPECT_EQ(probe->targets[0].get(), &world().RootObjects(0)[0]->transform().GetChild(0)->gameObject());
  glm::vec3 euler = world().RootObjects(0)[0]->transform().localEulerAngles();
  EXPECT_NEAR(euler.x, 10, 1e-3);
  EXPECT_NEAR(euler.y, 20, 1e-3);
  EXPECT_NEAR(euler.z, 30, 1e-3);
}

TEST_F(RoundTrip, AnInstanceThatIsReferredIntoOrReshapedIsWrittenInFull) {
  WriteFile("prefabs/gem.json", R"({"name": "Gem", "children": [{"name": "Body"}]})");
  WriteFile("scenes/a.json", R"({"objects": [
    {"prefab": "prefabs/gem.json", "id": "a"}, {"prefab": "prefabs/gem.json", "id": "b"},
    {"name": "Pointer", "components": [{"type": "Probe", "fields": {"target": {"ref": "a"}}}]}]})");
  std::vector<GameObject*> roots = Load("scenes/a.json");
  // A bare prefab reference has no entry for Body that could carry an id, so the instance pointed
  // into has to be written out.
  roots[2]->GetComponent<Probe>()->target = &roots[0]->transform().GetChild(0)->gameObject();  // into the instance
  world().CreateObject("Extra", &roots[1]->transform());                                      // a new child

  auto [first, second] = SaveLoadSave();
  EXPECT_EQ(first, second) << first.dump(2) << "\n---\n" << second.dump(2);
  EXPECT_FALSE(first["objects"][0].contains("prefab"));
  EXPECT_FALSE(first["objects"][1].contains("prefab"));
  // Body had no id in the input file; the saver makes one from its path of names.
  EXPECT_EQ(first["objects"][2]["components"][0]["fields"]["target"], (json{{"ref", "Gem/Body"}}));
}

TEST_F(RoundTrip, APrefabSavesWithItsSelfReferenceAndReloads) {
  // The prefab names itself as the template by its own file path, and its target points to a child
  // within the same file.
  WriteFile("prefabs/spawner.json", R"({"name": "Spawner", "components": [{"type": "Probe", "fields": {
    "pieceTemplate": {"prefab": "prefabs/spawner.json"}, "target": {"ref": "tip"}}}],
    "children": [{"name": "Tip", "id": "tip", "position": [0, 0.5, 0]}]})");
  GameObject* spawner = world().GetSystem<engine::PrefabLibrary>().Load("prefabs/spawner.json");
  json saved = engine::SaveObject(*spawner);
  // The self-reference is saved as a reference to the root, not as the file path. A copy stored
  // under another name therefore points to itself and not back to spawner.json, as the reload
  // below confirms.
  EXPECT_EQ(saved["components"][0]["fields"]["pieceTemplate"], (json{{"ref", "Spawner"}}));
  EXPECT_FALSE(saved["components"].size() > 1) << "the prefab marker is not written";

  engine::WriteJsonDocument(saved, "prefabs/copy.json");
  GameObject* copy = world().GetSystem<engine::PrefabLibrary>().Load("prefabs/copy.json");
  EXPECT_EQ(copy->GetComponent<Probe>()->pieceTemplate.get(), copy);
  EXPECT_EQ(copy->GetComponent<Probe>()->target.get(), &copy->transform().GetChild(0)->gameObject());
  EXPECT_EQ(engine::SaveObject(*copy), saved);
}

TEST_F(RoundTrip, AReferenceLeavingTheWrittenObjectsIsAnErrorNamingTheField) {
  GameObject* outside = world().CreateObject("Outside");
  // This takes the object out of scene 0, so saving that scene does not write it and a reference
  // to it has nothing to name.
  world().DontDestroyOnLoad(outside);
  GameObject* holder = world().CreateObject("Holder");
  // The null in front is a valid entry and must be accepted. It also puts the bad reference at
  // index 1, so the error has to report the real position in the list.
  holder->AddComponent<Probe>()->targets = {nullptr, outside};
  try {
    engine::SaveScene(world(), 0);
    // Reached only if SaveScene returns normally, which would otherwise let the test pass without
    // checking anything.
    FAIL() << "saved a reference to an object outside the scene";
  } catch (const engine::SceneError& error) {
    EXPECT_EQ(error.objectPath(), "Holder");
    EXPECT_EQ(error.field(), "Probe.targets[1]");
    EXPECT_NE(error.problem().find("'Outside'"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace scenetest
