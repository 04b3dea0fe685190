// Template references (TemplateRef fields): a list of prefab files is read with the scene, but
// each template is built only when it is first asked for, once, and a bad entry is reported by
// that first use with the file and the object that named it.

#include "scene_fixture.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "engine/core/content_error.h"
#include "engine/scene/asset_prefetch.h"
#include "engine/scene/scene_manager.h"

namespace scenetest {
namespace {

using engine::GameObject;
using engine::PrefabLibrary;

class TemplateRefTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    WriteFile("prefabs/a.json", R"({"name": "A", "components": [{"type": "Marker", "fields": {"value": 1}}]})");
    WriteFile("prefabs/b.json", R"({"name": "B", "components": [{"type": "Marker", "fields": {"value": 2}}]})");
    WriteFile("prefabs/broken.json", R"({"name": "Broken", "components": [{"type": "Marker", "fields": {"value": "x"}}]})");
    WriteFile("scenes/s.json", R"({"objects": [{"name": "Chooser", "components": [{"type": "Probe", "fields": {
        "choices": [{"prefab": "prefabs/a.json"}, {"prefab": "prefabs/b.json"}, {"prefab": "prefabs/broken.json"}, null]}}]}]})");
  }
  Probe& Chooser() { return *Load("scenes/s.json").front()->GetComponent<Probe>(); }
  // scenes/p.json: a prefab copied with the scene (its assets, and a prefab of an object reference)
  // and template fields, in a prefab and in the scene, that name other prefabs and assets.
  void WriteSceneWithTemplates() {
    WriteFile("prefabs/figure.json", R"({"name": "Figure", "components": [{"type": "Probe", "fields": {"sound": {"asset": "sounds/figure.wav"}}}]})");
    WriteFile("prefabs/used.json", R"({"name": "Used", "components": [{"type": "Probe", "fields": {"sound": {"asset": "sounds/used.wav"}}}]})");
    WriteFile("prefabs/chooser.json", R"({"name": "Chooser", "components": [{"type": "Probe", "fields": {
        "sound": {"asset": "sounds/chooser.wav"}, "pieceTemplate": {"prefab": "prefabs/used.json"},
        "choices": [{"prefab": "prefabs/figure.json"}]}}]})");
    WriteFile("scenes/p.json", R"({"objects": [{"prefab": "prefabs/chooser.json"},
        {"name": "Direct", "components": [{"type": "Probe", "fields": {"choices": [{"prefab": "prefabs/a.json"}]}}]}]})");
  }
  PrefabLibrary& library() { return world().GetSystem<PrefabLibrary>(); }
};

TEST_F(TemplateRefTest, OnlyTheEntriesAskedForAreBuiltEachOnce) {
  Probe& chooser = Chooser();
  ASSERT_EQ(chooser.choices.size(), 4u);
  for (const char* path : {"prefabs/a.json", "prefabs/b.json", "prefabs/broken.json"})
    EXPECT_EQ(library().Find(path), nullptr) << path << " was built with the scene";
  EXPECT_TRUE(chooser.choices[0]) << "a named entry is set before it is built";
  EXPECT_FALSE(chooser.choices[3]);
  EXPECT_EQ(chooser.choices[3].get(), nullptr);

  GameObject* b = chooser.choices[1].get();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name(), "B");
  EXPECT_EQ(b->GetComponent<Marker>()->value, 2);
  EXPECT_EQ(library().Find("prefabs/b.json"), b);
  EXPECT_EQ(library().Find("prefabs/a.json"), nullptr) << "asking for one entry built another";
  EXPECT_EQ(chooser.choices[1].get(), b) << "a second use built it again";

  // A copy of the component holds the same references: it builds through the same library.
  GameObject* copy = world().Instantiate(chooser.gameObject());
  auto& copied = *copy->GetComponent<Probe>();
  EXPECT_EQ(copied.choices[1].get(), b);
  GameObject* a = copied.choices[0].get();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(chooser.choices[0].get(), a);
}

TEST_F(TemplateRefTest, ABadEntryFailsAtItsFirstUseNamingTheFileAndWhoAskedForIt) {
  Probe& chooser = Chooser();  // the load itself does not fail
  try {
    chooser.choices[2].get();
    FAIL() << "a broken template was built";
  } catch (const engine::ContentError& error) {  // stops the game, as a bad file at the load does
    const std::string message = error.what();
    EXPECT_NE(message.find("prefabs/broken.json"), std::string::npos) << message;
    EXPECT_NE(message.find("value"), std::string::npos) << message;
    EXPECT_NE(message.find("scenes/s.json"), std::string::npos) << message;
    EXPECT_NE(message.find("Chooser"), std::string::npos) << message;
  }
  EXPECT_EQ(chooser.choices[0]->name(), "A") << "the other entries still build";
}

TEST_F(TemplateRefTest, ABadPathIsRefusedWhenTheSceneIsRead) {
  WriteFile("scenes/bad.json", R"({"objects": [{"name": "Chooser", "components": [{"type": "Probe", "fields": {
      "choices": [{"prefab": "../outside.json"}]}}]}]})");
  const std::string message = LoadError("scenes/bad.json");
  EXPECT_NE(message.find("choices"), std::string::npos) << message;
}

TEST_F(TemplateRefTest, SavingWritesTheFileOfAnEntryBuiltOrNot) {
  Probe& chooser = Chooser();
  chooser.choices[1].get();
  const engine::SceneJson saved = engine::SaveScene(world(), 0);
  const std::string text = saved.dump();
  for (const char* path : {"prefabs/a.json", "prefabs/b.json", "prefabs/broken.json"})
    EXPECT_NE(text.find(path), std::string::npos) << path << " missing from " << text;
  EXPECT_EQ(library().Find("prefabs/a.json"), nullptr) << "saving built a template";
}

// What a scene's preparation reads ahead: the prefabs it copies (at any depth, through a prefab
// file or the scene) and their assets, but not the templates of template fields.
TEST_F(TemplateRefTest, ThePreparationLeavesTemplateFieldsToTheirFirstUse) {
  WriteSceneWithTemplates();
  const engine::SceneFiles files = engine::FindSceneFiles(engine::ReadSceneDocument("scenes/p.json"), engine::FindTemplateFields());
  auto has = [](const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  };
  EXPECT_TRUE(has(files.prefabs, "prefabs/chooser.json"));
  EXPECT_TRUE(has(files.prefabs, "prefabs/used.json")) << "an object reference's template is built with the scene";
  EXPECT_TRUE(has(files.assets, "sounds/chooser.wav"));
  EXPECT_TRUE(has(files.assets, "sounds/used.wav"));
  EXPECT_FALSE(has(files.prefabs, "prefabs/figure.json")) << "a template field's prefab was read ahead";
  EXPECT_FALSE(has(files.assets, "sounds/figure.wav")) << "a template field's assets were loaded ahead";
  EXPECT_FALSE(has(files.prefabs, "prefabs/a.json")) << "a template field in the scene itself was followed";
  // Named still, not loaded: a window makes ready the shaders of what the templates use.
  EXPECT_TRUE(has(files.laterAssets, "sounds/figure.wav"));
  EXPECT_FALSE(has(files.laterAssets, "sounds/used.wav"));
}

// A preparation on its threads names the same paths as the search done on the spot: the assets
// loaded ahead, then those of the templates, which it scans while the others load. So does one
// begun before the template fields are known (a start that registers the types meanwhile); one
// whose fields never come ends without a word, and the load reads the scene itself.
TEST_F(TemplateRefTest, APreparedSceneNamesWhatTheSearchOnTheSpotFinds) {
  WriteSceneWithTemplates();
  const engine::SceneFiles files = engine::FindSceneFiles(engine::ReadSceneDocument("scenes/p.json"), engine::FindTemplateFields());
  std::vector<std::string> expected = files.assets;
  expected.insert(expected.end(), files.laterAssets.begin(), files.laterAssets.end());

  enum class Fields { KnownAtOnce, HandedLater, NeverHanded };
  for (const Fields fields : {Fields::KnownAtOnce, Fields::HandedLater, Fields::NeverHanded}) {
    SCOPED_TRACE(static_cast<int>(fields));
    world_.reset();  // a fresh world for each case: nothing prepared yet
    world_ = std::make_unique<engine::World>();
    engine::SceneManager& scenes = world().GetSystem<engine::SceneManager>();
    scenes.SetBuildList({"scenes/s.json", "scenes/p.json"});
    std::vector<std::vector<std::string>> raised;
    scenes.scenePrepared.Subscribe([&](const std::vector<std::string>& paths) { raised.push_back(paths); });
    if (fields == Fields::KnownAtOnce) {
      scenes.PrepareScene(1);
    } else {
      std::promise<engine::TemplateFields> promised;
      scenes.PrepareScene(1, true, promised.get_future());
      if (fields == Fields::HandedLater) promised.set_value(engine::FindTemplateFields());
    }
    const int frames = fields == Fields::NeverHanded ? 20 : 400;
    for (int frame = 0; frame < frames && raised.empty(); ++frame) {
      world().Frame();
      if (raised.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fields == Fields::NeverHanded) {
      EXPECT_TRUE(raised.empty());
      scenes.LoadSceneAsync(1);
      world().Frame();
      world().Frame();
      EXPECT_EQ(scenes.activeSceneIndex(), 1);
      EXPECT_NE(world().Find("Direct"), nullptr);
      continue;
    }
    ASSERT_EQ(raised.size(), 1u) << "the preparation did not end within a few seconds";
    EXPECT_EQ(raised.front(), expected);
  }
}

}  // namespace
}  // namespace scenetest
