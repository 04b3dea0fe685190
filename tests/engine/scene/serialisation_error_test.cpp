/*
 * Gives the loader scenes and prefabs that are wrong in one way each and checks that the error
 * says where the fault is. A table of cases drives one parameterised test: the scene text goes to
 * scenes/bad.json, LoadError turns the SceneError into its message, and the expected fragments are
 * searched for in it. The tests after the table need several prefab files that refer to each
 * other, so they write their own: a prefab inside itself, prefabs that multiply and prefabs that
 * nest deep. Messages are matched by fragment, so wording outside the fragments can change freely.
 */
#include "scene_fixture.h"

#include "engine/scene/scene_builder.h"

namespace scenetest {
namespace {

struct ErrorCase {
  // Shown when a check fails and also turned into the test's name, so two cases must not differ in
  // punctuation or spaces alone: test names have to be unique within the suite.
  const char* what;
  std::string sceneText;                // written to scenes/bad.json unless empty
  std::vector<std::string> fragments;  // each must appear in the message
};

// One object "Root" with a child "Child" that holds a Probe with the given fields.
std::string ChildWithProbe(const std::string& fields) {
  // The argument is a whole JSON object with its braces, as it stands directly after "fields".
  // Root has a Marker but no Probe, which lets cases refer to "root" for a component that is
  // missing or of the wrong type.
  return R"({"objects": [{"name": "Root", "id": "root", "components": [{"type": "Marker"}], "children": [
            {"name": "Child", "id": "child", "components": [{"type": "Probe", "fields": )" + fields + "}]}]}]}";
}

// A scene whose one root nests `levels` children, each inside the one before.
std::string NestedChildren(int levels) {
  // Each level opens one object and one list, and the document adds two more, so 20000 levels nest
  // 40002 deep. The second loop closes exactly what the first opened; the text is valid JSON and
  // only its depth can be refused.
  std::string text = R"({"objects": [)";
  for (int i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text + "]}";
}

// Serves both TEST_P and TEST_F. Only the TEST_P body has a parameter, so the TEST_F tests must
// not call GetParam().
class SerialisationErrors : public SceneFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SerialisationErrors, NameTheFileObjectAndFieldAndLeaveNothingBehind) {
  const ErrorCase& error = GetParam();
  // Written for each case, though only the override cases use it. It has one child, Body, and no
  // components, so overrides for a child 'Blade' or a Probe find nothing to apply to.
  WriteFile("prefabs/gem.json", R"({"name": "Gem", "children": [{"name": "Body"}]})");
  if (!error.sceneText.empty()) WriteFile("scenes/bad.json", error.sceneText);
  // An empty message means that the load went through. Only SceneError is caught, so an exception
  // of another type fails the test too.
  const std::string message = LoadError("scenes/bad.json");
  ASSERT_FALSE(message.empty()) << error.what << ": the load succeeded";
  for (const std::string& fragment : error.fragments) EXPECT_NE(message.find(fragment), std::string::npos) << message;
  // The World is new for each test, so an object counted here can only come from the load that
  // failed.
  EXPECT_EQ(world().objectCount(), 0u) << error.what << ": objects of a failed file stay behind";
}

// The numbers are picked to pass one limit and not another. 1e999 does not fit a double and fails
// as JSON, while 1e39 and -1e300 fit a double but not a float and fail at their field. 3000000000
// is above the int maximum of 2147483647. 4294967296 is 2^32: cut to 32 bits it would become index
// 0, which Child's own Probe satisfies, and the fault would go unseen. In "sounds/./../../x.wav"
// the first ".." only leaves sounds, and the second climbs out.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerialisationErrors,
    ::testing::Values(
        ErrorCase{"missing file", "", {"scenes/bad.json", "cannot open the file"}},
        ErrorCase{"malformed JSON", R"({"objects": [ {"name": "A", } ]})", {"scenes/bad.json", "not valid JSON", "line 1"}},
        ErrorCase{"number beyond a double", R"({"objects": [{"name": "A", "position": [0, 1e999, 0]}]})",
                  {"scenes/bad.json", "not valid JSON", "number overflow", "1e999"}},
        ErrorCase{"no object list", R"({"things": []})", {"scenes/bad.json", "things", "unknown key"}},
        ErrorCase{"unknown component type",
                  R"({"objects": [{"name": "Root", "children": [{"name": "Child", "components": [{"type": "Nope"}]}]}]})",
                  {"scenes/bad.json", "object 'Root/Child'", "components[0]", "unknown component type \"Nope\""}},
        ErrorCase{"unknown field", ChildWithProbe(R"({"speeed": 2})"), {"object 'Root/Child'", "field 'Probe.speeed'", "unknown field"}},
        ErrorCase{"string for a float", ChildWithProbe(R"({"speed": "fast"})"), {"field 'Probe.speed'", "expected a number", "\"fast\""}},
        ErrorCase{"fraction for an int", ChildWithProbe(R"({"count": 2.5})"), {"field 'Probe.count'", "expected an integer"}},
        ErrorCase{"int out of range", ChildWithProbe(R"({"count": 3000000000})"), {"field 'Probe.count'", "out of range"}},
        ErrorCase{"float out of range", ChildWithProbe(R"({"speed": 1e39})"), {"field 'Probe.speed'", "out of range"}},
        ErrorCase{"number for a bool", ChildWithProbe(R"({"flag": 1})"), {"field 'Probe.flag'", "expected true or false"}},
        ErrorCase{"short vector", ChildWithProbe(R"({"offset": [1, 2]})"), {"field 'Probe.offset'", "[x, y, z]"}},
        ErrorCase{"bad colour", ChildWithProbe(R"({"tint": [1, 0]})"), {"field 'Probe.tint'", "colour"}},
        ErrorCase{"bad list element", ChildWithProbe(R"({"numbers": [1, "two"]})"), {"field 'Probe.numbers[1]'", "expected an integer"}},
        ErrorCase{"list expected", ChildWithProbe(R"({"numbers": 1})"), {"field 'Probe.numbers'", "expected a list"}},
        ErrorCase{"dangling reference", ChildWithProbe(R"({"target": {"ref": "nobody"}})"),
                  {"field 'Probe.target'", "no object with id \"nobody\""}},
        ErrorCase{"dangling reference in a list", ChildWithProbe(R"({"targets": [{"ref": "root"}, {"ref": "gone"}]})"),
                  {"field 'Probe.targets[1]'", "\"gone\""}},
        ErrorCase{"reference of the wrong form", ChildWithProbe(R"({"target": "root"})"), {"field 'Probe.target'", "expected null"}},
        ErrorCase{"component of the wrong type", ChildWithProbe(R"({"partner": {"ref": "root", "component": "Marker"}})"),
                  {"field 'Probe.partner'", "Marker does not fit a reference to Probe"}},
        ErrorCase{"component index beyond int", ChildWithProbe(R"({"partner": {"ref": "child", "index": 4294967296}})"),
                  {"field 'Probe.partner'", "component index"}},
        ErrorCase{"object without the component", ChildWithProbe(R"({"partner": {"ref": "root"}})"),
                  {"field 'Probe.partner'", "has no component Probe"}},
        ErrorCase{"missing prefab", ChildWithProbe(R"({"pieceTemplate": {"prefab": "prefabs/none.json"}})"),
                  {"prefabs/none.json", "cannot open", "asked for by scenes/bad.json", "Root/Child", "Probe.pieceTemplate"}},
        ErrorCase{"asset that fails to load", ChildWithProbe(R"({"sound": {"asset": "sounds/missing.wav"}})"),
                  {"field 'Probe.sound'", "sounds/missing.wav"}},
        ErrorCase{"misspelt object key", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", {"object 'A'", "field 'positon'", "unknown key"}},
        ErrorCase{"bad position", R"({"objects": [{"name": "A", "position": [0, "up", 0]}]})", {"object 'A'", "field 'position'"}},
        ErrorCase{"position out of range", R"({"objects": [{"name": "A", "position": [0, -1e300, 0]}]})",
                  {"object 'A'", "field 'position'", "out of range"}},
        ErrorCase{"layer out of range", R"({"objects": [{"name": "A", "layer": 40}]})", {"field 'layer'", "0..31"}},
        ErrorCase{"id used twice", R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})", {"object 'B'", "used twice"}},
        ErrorCase{"unknown child in overrides",
                  R"({"objects": [{"prefab": "prefabs/gem.json", "overrides": {"children": {"Blade": {"active": false}}}}]})",
                  {"object 'Gem'", "no child 'Blade'"}},
        ErrorCase{"unknown component in overrides",
                  R"({"objects": [{"prefab": "prefabs/gem.json", "overrides": {"components": {"Probe": {"count": 1}}}}]})",
                  {"object 'Gem'", "no component Probe"}},
        ErrorCase{"children nested far too deep", NestedChildren(20000),
                  {"scenes/bad.json", "nests lists and objects more than 128 levels deep", "line 1"}},
        ErrorCase{"a prefab by absolute path", R"({"objects": [{"name": "A", "children": [{"prefab": "/etc/passwd"}]}]})",
                  {"scenes/bad.json", "object 'A/(prefab instance)'", "field 'prefab'", "'/etc/passwd' is an absolute path"}},
        ErrorCase{"a prefab that climbs out of the content folder",
                  R"({"objects": [{"prefab": "prefabs/../../../../../../etc/passwd"}]})",
                  {"scenes/bad.json", "field 'prefab'", "climbs out of the content folder"}},
        ErrorCase{"a prefab reference that climbs out", ChildWithProbe(R"({"pieceTemplate": {"prefab": "../gem.json"}})"),
                  {"scenes/bad.json", "field 'Probe.pieceTemplate'", "'../gem.json' climbs out"}},
        ErrorCase{"an asset by absolute path", ChildWithProbe(R"({"sound": {"asset": "/etc/passwd"}})"),
                  {"scenes/bad.json", "field 'Probe.sound'", "'/etc/passwd' is an absolute path"}},
        ErrorCase{"an asset that climbs out", ChildWithProbe(R"({"sound": {"asset": "sounds/./../../x.wav"}})"),
                  {"field 'Probe.sound'", "climbs out of the content folder"}},
        ErrorCase{"component occurrence beyond int",
                  R"({"objects": [{"prefab": "prefabs/gem.json", "overrides": {"components": {"Probe#99999999999": {"count": 1}}}}]})",
                  {"object 'Gem'", "bad component key"}}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) {
      std::string name = info.param.what;
      // Test names may hold only letters, digits and underscores, so "int out of range" becomes
      // "int_out_of_range". The cast is needed because isalnum is undefined for negative char
      // values.
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// Containing itself would mean copies without end, while a reference only points at the template
// and builds nothing more.
TEST_F(SerialisationErrors, APrefabThatContainsItselfIsRefusedButMayReferToItself) {
  WriteFile("prefabs/loop.json", R"({"name": "Loop", "children": [{"prefab": "prefabs/loop.json"}]})");
  WriteFile("scenes/loop.json", R"({"objects": [{"prefab": "prefabs/loop.json"}]})");
  EXPECT_NE(LoadError("scenes/loop.json").find("contains a copy of itself"), std::string::npos);

  WriteFile("prefabs/spawner.json",
            R"({"name": "Spawner", "components": [{"type": "Probe", "fields": {"pieceTemplate": {"prefab": "prefabs/spawner.json"}}}]})");
  // Loaded through the library without a scene, so the result is the template itself, and the
  // field has to hold that same pointer, not a second template.
  engine::GameObject* spawner = world().GetSystem<engine::PrefabLibrary>().Load("prefabs/spawner.json");
  EXPECT_EQ(spawner->GetComponent<Probe>()->pieceTemplate.get(), spawner);
}

// Prefabs that each hold ten copies of the next: thirty of them would build 10^30 objects. The
// load stops at the bound on objects built and names the chain of prefabs that multiplied.
TEST_F(SerialisationErrors, PrefabsThatMultiplyStopAtTheBoundOnObjectsBuilt) {
  // The copies grow tenfold per file: one p0, ten p1, a hundred p2, and already 100000 of p5. The
  // bound is therefore passed long before the chain ends at p29.
  constexpr int kPrefabs = 30;
  for (int i = 0; i < kPrefabs; ++i) {
    std::string children;
    for (int copy = 0; copy < 10; ++copy) {
      if (copy) children += ", ";
      // The last prefab holds plain leaves, so the chain is finite and no prefab contains itself;
      // only the number of objects can stop this load.
      children += i + 1 < kPrefabs ? R"({"prefab": "prefabs/p)" + std::to_string(i + 1) + R"(.json"})" : R"({"name": "Leaf"})";
    }
    WriteFile("prefabs/p" + std::to_string(i) + ".json", R"({"name": "P", "children": [)" + children + "]}");
  }
  WriteFile("scenes/many.json", R"({"objects": [{"prefab": "prefabs/p0.json"}]})");
  const std::string message = LoadError("scenes/many.json");
  EXPECT_NE(message.find("would build more than 100000 objects"), std::string::npos) << message;
  // Only the start of the chain is matched, so the test does not depend on how far down the load
  // was when it stopped.
  EXPECT_NE(message.find("scenes/many.json -> prefabs/p0.json -> prefabs/p1.json -> prefabs/p2.json"), std::string::npos)
      << message;
  // Unlike the table's cases, this one does not ask for zero objects. It allows twice the bound,
  // which is enough to show that building stopped.
  EXPECT_LT(world().objectCount(), 2 * engine::scenefile::SceneBuilder::kMaxObjects);
}

// Each prefab nests 40 objects and puts the next prefab at the bottom: no file is deep, the chain
// is, and every walk over the built hierarchy would recurse through all of it.
TEST_F(SerialisationErrors, PrefabsThatNestDeepInEachOtherStopAtTheBoundOnLevels) {
  // Ten prefabs of 40 levels make 400, above the bound of 256, which is passed in the seventh file
  // (six make 240). One file nests lists and objects only about 80 deep, below the 128 allowed for
  // the text, so it is the object bound that has to act.
  constexpr int kPrefabs = 10, kLevels = 40;
  for (int i = 0; i < kPrefabs; ++i) {
    std::string text = R"({"name": "P", "children": [)";
    // Starts at 1 because the prefab's own root is the first of the 40 levels. The closing loop
    // runs over the same range, and the last "]}" closes the root.
    for (int level = 1; level < kLevels; ++level) text += R"({"name": "N", "children": [)";
    // The last prefab leaves its innermost list empty, which ends the chain.
    if (i + 1 < kPrefabs) text += R"({"prefab": "prefabs/deep)" + std::to_string(i + 1) + R"(.json"})";
    for (int level = 1; level < kLevels; ++level) text += "]}";
    WriteFile("prefabs/deep" + std::to_string(i) + ".json", text + "]}");
  }
  WriteFile("scenes/deep.json", R"({"objects": [{"prefab": "prefabs/deep0.json"}]})");
  const std::string message = LoadError("scenes/deep.json");
  EXPECT_NE(message.find("would nest objects more than 256 levels deep"), std::string::npos) << message;
  EXPECT_NE(message.find("scenes/deep.json -> prefabs/deep0.json -> prefabs/deep1.json"), std::string::npos) << message;
}

}  // namespace
}  // namespace scenetest
