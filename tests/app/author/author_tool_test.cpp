// slicerun-author from the command line: an operation on a small level file and what it writes,
// failures that leave the file byte for byte as it was, the operation list, and the ring meshes
// as glTF files that keep a validator's rules and read back into the game.
#include <gtest/gtest.h>
#include <sys/stat.h>

#ifdef SLICERUN_AUTHOR_BINARY

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "author_tool_fixture.h"
#include "engine/mesh/gltf.h"
#include "gltf_rules.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using authortest::ToolRun;

// A prefab-form level: a row of three items, a sign (left alone), a block without its right
// lane, and a row of cylinders whose second child is not a cylinder.
const char* kLevel = R"({
  "name": "Level",
  "children": [
    {"name": "Row", "position": [0, 0.5, 10],
     "components": [{"type": "Reposition", "fields": {"count": 3, "gap": 1}}],
     "children": [
       {"name": "A", "tag": "CollectableBuild"},
       {"name": "B", "tag": "CollectableBuild", "position": [0.5, 0, 0]},
       {"name": "C", "tag": "CollectableBuild"}]},
    {"name": "Sign", "tag": "Obstacle", "rotation": [0, 90, 0], "scale": [2, 1, 1],
     "components": [{"type": "MeshRenderer", "fields": {"shadowCasting": false}},
                    {"type": "AnimationScript", "fields": {"isAnimated": true, "rotationAngle": [0, 45, 0]}}]},
    {"name": "Block", "components": [{"type": "ThreeRowReposition"}],
     "children": [{"name": "Left"}, {"name": "Centre"}]},
    {"name": "Cylinders", "components": [{"type": "MultiGroupScript"}, {"type": "PositionChildren"}],
     "children": [
       {"name": "Cylinder", "components": [{"type": "MultiColorCylinder", "fields": {"length": 3}}],
        "children": [{"name": "L"}, {"name": "M"}, {"name": "R"}]},
       {"name": "Stray"}]}
  ]
})";

class AuthorTool : public authortest::ToolFixture {
 protected:
  // Searches in order and returns a reference into `object`, so the first of two equal names wins
  // and the result lives no longer than the json passed in. A missing name throws, which
  // GoogleTest reports as a failure of the running test.
  static const json& ChildNamed(const json& object, const std::string& name) {
    for (const json& child : object["children"])
      if (child["name"] == name) return child;
    throw std::runtime_error("no child " + name);
  }
};

TEST_F(AuthorTool, RunsTheOperationWithTheGivenFieldsAndKeepsTheRest) {
  const std::string level = Write("level.json", kLevel);
  // The level itself says count 3 and gap 1, so a row laid out with 2 and 2.5 can only come from
  // the two --set assignments.
  const ToolRun run = Author("'" + level + "' --object Level/Row --op RepositionChildren --set count=2 --set gap=2.5");
  ASSERT_EQ(run.status, 0) << run.err;

  const json written = json::parse(Read(level));
  const json original = json::parse(kLevel);
  const json& row = ChildNamed(written, "Row");
  // The assigned values are stored in the component as well as used for the layout. ordered_json
  // compares its keys in order, so the expected text has to list count before gap.
  EXPECT_EQ(row["components"][0]["fields"], json::parse(R"({"count": 2, "gap": 2.5})"));
  const json& b = row["children"][1];
  // B starts with x 0.5 and ends with 0, so the layout replaces the sideways offset too. The row's
  // own [0, 0.5, 10] does not show here because a child's position is relative to its parent.
  EXPECT_EQ(b["position"], json::parse("[0.0, 0.0, 2.5]"));  // one gap beyond A, in line with it
  // With count=2 the third item is surplus: it is switched off but stays in the file under its
  // name.
  EXPECT_EQ(row["children"][2]["name"], "C");
  EXPECT_EQ(row["children"][2]["active"], false);
  EXPECT_EQ(row["children"][0]["tag"], "CollectableBuild");
  // Objects the operation did not touch read back the same: same values, default fields omitted.
  EXPECT_EQ(ChildNamed(written, "Sign"), json::parse(R"({"name": "Sign", "tag": "Obstacle", "rotation": [0.0, 90.0, 0.0],
      "scale": [2.0, 1.0, 1.0], "components": [{"type": "MeshRenderer", "fields": {"shadowCasting": false}},
      {"type": "AnimationScript", "fields": {"isAnimated": true, "rotationAngle": [0.0, 45.0, 0.0]}}]})"));
  // Numbers compare by value, so a length written as 3 or as 3.0 passes; a changed key order would
  // not.
  EXPECT_EQ(ChildNamed(written, "Cylinders"), ChildNamed(original, "Cylinders"));
  EXPECT_EQ(Files(), std::vector<std::string>{"level.json"});  // no temporary file left
}

TEST_F(AuthorTool, CopiesOfPrefabsStayCopiesWithTheirOverrides) {
  // The prefab must exist before the run, because the level names it by a path relative to this
  // content folder.
  const fs::path content = UseOwnContentFolder();
  fs::create_directories(content / "prefabs");
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // tool finds a complete file.
  std::ofstream(content / "prefabs/item.json") << R"({"name": "Item", "tag": "CollectableBuild", "children": [{"name": "Mesh"}]})";
  const std::string item = "prefabs/item.json";
  // This form has an `objects` list and no named root, so the object path below is Row and not
  // Level/Row. Two copies lie inside the row that is laid out; the third, with an override on its
  // inner Mesh, lies outside it and must not change.
  const std::string text = R"({"objects": [{"name": "Row", "components": [{"type": "Reposition", "fields": {"count": 2}}],
      "children": [{"prefab": ")" + item + R"("}, {"prefab": ")" + item + R"(", "overrides": {"name": "Second"}}]},
    {"prefab": ")" + item + R"(", "overrides": {"children": {"Mesh": {"tag": "Obstacle"}}}}]})";
  const std::string level = Write("scene.json", text);
  // Nothing is assigned here: count 2 comes from the file, and the gap is the component's default,
  // which the expected z of 1.0 shows to be 1.
  ASSERT_EQ(Author("'" + level + "' --object Row --op RepositionChildren").status, 0);
  const json written = json::parse(Read(level));
  // The new position joins the name among the overrides. If the copy were expanded on writing, the
  // prefab's tag and Mesh child would appear here and the comparison would fail.
  EXPECT_EQ(written["objects"][0]["children"][1],
            json::parse(R"({"prefab": ")" + item + R"(", "overrides": {"name": "Second", "position": [0.0, 0.0, 1.0]}})"));
  EXPECT_EQ(written["objects"][1], json::parse(text)["objects"][1]);
}

TEST_F(AuthorTool, WritesToOutAndLeavesTheLevelAlone) {
  const std::string level = Write("level.json", kLevel);
  // The green part runs from 0.25 to 0.75 of a cylinder of length 3, so it is (0.75 - 0.25) * 3 =
  // 1.5 long. The y scale expected below is half that length, 0.75.
  const ToolRun run = Author("'" + level + "' --object Level/Cylinders/Cylinder --op AlignColors --set greenPercentFrom=0.25 --set greenPercentTo=0.75 --out '" + Path("laid.json") + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Read(level), kLevel);
  // ChildNamed returns references into the parsed temporary. Declaring `cylinder` as a value
  // copies the object out before that temporary dies at the end of the statement; a reference
  // would dangle.
  const json cylinder = ChildNamed(ChildNamed(json::parse(Read(Path("laid.json"))), "Cylinders"), "Cylinder");
  EXPECT_EQ(cylinder["children"][1]["scale"], json::parse("[1.0, 0.75, 1.0]"));  // 1.5 of 3 long
}

TEST_F(AuthorTool, AFailingRunLeavesTheFileByteIdentical) {
  struct Case {
    const char* what;
    std::string args;
    // Texts that must each occur in the error, such as the object's path, the field and the
    // accepted range. Cylinders has two children, numbered from 1, so fromChild=3 has to be
    // answered with "1 to 2".
    std::vector<std::string> mentions;
  } cases[] = {
      {"missing object", "--object Level/Nothing --op RepositionChildren", {"Level/Nothing"}},
      {"missing lane", "--object Level/Block --op Reposition", {"Level/Block", "\"Right\""}},
      {"missing cylinder", "--object Level/Cylinders --op SetCollectableDistance --set count=2", {"Level/Cylinders/Stray", "MultiColorCylinder"}},
      {"child index out of range", "--object Level/Cylinders --op SetMultiColor --set fromChild=3 --set toChild=4",
       {"Level/Cylinders", "PositionChildren.fromChild", "1 to 2"}},
      {"bad field value", "--object Level/Row --op RepositionChildren --set count=many", {"Level/Row", "Reposition.count", "many"}},
      {"window beyond the cylinder", "--object Level/Cylinders/Cylinder --op AlignColors --set greenPercentTo=1.5", {"MultiColorCylinder.greenPercentTo"}},
      {"unknown field", "--object Level/Row --op RepositionChildren --set cnt=2", {"Level/Row", "cnt", "count, gap"}},
      {"assignment without a value name", "--object Level/Row --op RepositionChildren --set =2", {"field=value"}},
      {"operation of another component", "--object Level/Row --op Set", {"Level/Row", "RodOverObstacleScript"}},
      {"unknown operation", "--object Level/Row --op Explode", {"Explode", "--list-ops"}},
      {"no operation", "--object Level/Row", {"--op"}},
      // Positions 2e38 apart overflow a float to infinity by the third item, which JSON would write as null.
      {"a gap that makes positions infinite", "--object Level/Row --op RepositionChildren --set gap=2e38",
       {"Level/Row/C", "position", "which a file cannot hold", "nothing is written"}},
  };
  // In the last case B lands at 2e38, which a float still holds, and C at 4e38, above the largest
  // float of about 3.4e38. That is why the error must name C.
  for (const Case& c : cases) {
    // Written anew for each case, so that a run which did alter the file cannot influence the
    // cases after it.
    const std::string level = Write("level.json", kLevel);
    const ToolRun run = Author("'" + level + "' " + c.args);
    // These checks are EXPECT and not ASSERT, so one failing case does not hide the results of the
    // rest; `what` tells them apart.
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_EQ(Read(level), kLevel) << c.what;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(run.err.rfind("slicerun-author: ", 0), 0u) << c.what << ": " << run.err;
    for (const std::string& mention : c.mentions)
      EXPECT_NE(run.err.find(mention), std::string::npos) << c.what << ": " << run.err << " does not mention " << mention;
    EXPECT_EQ(Files(), std::vector<std::string>{"level.json"}) << c.what;
  }
}

TEST_F(AuthorTool, ADamagedOrMissingLevelFileIsOneErrorNamingIt) {
  // The row's position has two numbers instead of three: the JSON parses, but the level it
  // describes is not valid.
  const std::string damaged = Write("damaged.json", R"({"name": "Level", "children": [{"name": "Row", "position": [0, 0]}]})");
  // 20000 children each inside the one before: building or walking them would overflow the stack.
  std::string nested;
  // There are as many closings as openings, so the text is well-formed JSON and its depth is what
  // the tool has to refuse.
  for (int i = 0; i < 20000; ++i) nested += R"({"name": "Row", "children": [)";
  for (int i = 0; i < 20000; ++i) nested += "]}";
  const std::string deep = Write("deep.json", R"({"name": "Level", "children": [)" + nested + "]}");
  ASSERT_EQ(::mkfifo(Path("pipe.json").c_str(), 0600), 0);  // nothing writes into it: a read would wait
  // None of these may hang or crash the tool: each has to end in the same exit status and a single
  // line.
  for (const std::string& file : {damaged, Path("absent.json"), deep, Path("pipe.json")}) {
    const ToolRun run = Author("'" + file + "' --object Level/Row --op RepositionChildren");
    EXPECT_EQ(run.status, 2);
    // Only the file name is looked for, which leaves open how the tool prints the folder before
    // it.
    EXPECT_NE(run.err.find(fs::path(file).filename().string()), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // A failing run must not create the level it could not find.
  EXPECT_FALSE(fs::exists(Path("absent.json")));
}

TEST_F(AuthorTool, ListsEveryOperationWithItsFields) {
  const ToolRun run = Author("--list-ops");
  ASSERT_EQ(run.status, 0) << run.err;
  // The colon is added before searching so that a longer name cannot stand in for a shorter one:
  // "PositionChildren.SetMultiColor:" is not found in
  // "PositionChildren.SetMultiColorAllChildren:".
  for (const char* operation : {"Reposition.RepositionChildren", "ThreeRowReposition.Reposition", "MultiGroupScript.SetMultiGroup",
                                "MultiGroupScript.SetCollectableDistance", "MultiColorCylinder.AlignColors",
                                "PositionChildren.JustReoposChildren", "PositionChildren.JustCurveChildren",
                                "PositionChildren.DoForAllChildren", "PositionChildren.DestroyAllChildren",
                                "PositionChildren.SetMultiColor", "PositionChildren.SetMultiColorAllChildren",
                                "RodOverObstacleScript.Set", "StandGenerator.CreateStands"})
    EXPECT_NE(run.out.find(std::string(operation) + ":"), std::string::npos) << operation;
  EXPECT_NE(run.out.find("rodHeight (float)"), std::string::npos);
}

TEST_F(AuthorTool, RingMeshesAreValidGltfThatTheGameReads) {
  struct Case {
    std::string args;
    // Exact counts, so a change to how finely arcs are divided shows up here. 90 degrees gives 23
    // segments between 24 points, and 360 degrees gives 90 segments between 91 points. The flat
    // sector has one vertex more than its 24 points, 25 in all, and one triangle per segment.
    std::size_t vertices, triangles;
  } cases[] = {{"sector --angle 90 --radius 2", 25, 23},
               {"hollow --angle 360 --radius 2 --height 1 --thickness 0.5", 91 * 4, 90 * 12},
               {"hollow-flat --angle 90 --radius 1.5 --height 0.5 --thickness 0.25", 24 * 12, 23 * 12}};
  for (const Case& c : cases) {
    const std::string file = Path("ring.gltf");
    const ToolRun run = Author("mesh " + c.args + " --out '" + file + "'");
    ASSERT_EQ(run.status, 0) << c.args << ": " << run.err;
    const json gltf = json::parse(Read(file));
    // The parameter is a plain nlohmann::json, so the ordered document is converted to a temporary
    // for the call. Comparing with an empty list, rather than testing for emptiness, makes a
    // failure print the broken rules.
    EXPECT_EQ(authortest::BrokenGltfRules(gltf), std::vector<std::string>()) << c.args;
    const auto mesh = engine::LoadGltfMesh(file);
    EXPECT_EQ(mesh->vertexCount(), c.vertices) << c.args;
    EXPECT_EQ(mesh->triangleCount(), c.triangles) << c.args;
    // Each case overwrites the same file, and no separate buffer file may appear next to it.
    EXPECT_EQ(Files(), std::vector<std::string>{"ring.gltf"});
  }
}

TEST_F(AuthorTool, RingMeshRequestsThatMakeNoMeshAreRefused) {
  // Each request is paired with a text its error must contain. --height is wrong in both
  // directions: a sector given one is refused, and so is a hollow ring without one. The 3e38 sizes
  // are still finite floats, yet must be refused as too large.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"sector --angle 0 --radius 1", "--angle"},
      {"sector --angle -8 --radius 1", "--angle"},
      {"sector --angle 400 --radius 1", "--angle"},
      {"sector --angle 90 --radius 0", "--radius"},
      {"sector --angle 90 --radius 1 --height 2", "--height"},
      {"hollow --angle 90 --radius 1 --thickness 1", "--height"},
      {"hollow --angle 90 --radius 1 --height 1 --thickness -1", "--thickness"},
      {"cone --angle 90 --radius 1", "cone"},
      {"sector --angle ninety --radius 1", "--angle"},
      {"sector --angle 90 --radius 3e38", "too large"},
      {"hollow --angle 90 --radius 1 --height 3e38 --thickness 3e38", "too large"},
  };
  for (const auto& [args, mention] : cases) {
    const ToolRun run = Author("mesh " + args + " --out '" + Path("ring.gltf") + "'");
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_NE(run.err.find(mention), std::string::npos) << args << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << args << ": " << run.err;
    // No case writes this file, so its absence holds for the whole loop and a file left by one
    // case would fail that case.
    EXPECT_FALSE(fs::exists(Path("ring.gltf"))) << args;
  }
  // The shape itself is acceptable here; only the extension of the output name is at fault, and
  // the error must say which one is expected.
  const ToolRun run = Author("mesh sector --angle 90 --radius 1 --out '" + Path("ring.obj") + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(".gltf"), std::string::npos);
}

// What is printed must arrive: standard output on a full disk is exit 2, and a level written
// back meanwhile is complete all the same.
TEST_F(AuthorTool, StandardOutputThatCannotBeWrittenExitsTwo) {
  const std::string level = Write("level.json", kLevel);
  // The first two are spelled out as std::string because a braced list in a range-for needs
  // elements of one type, and the third is a std::string already.
  for (const std::string& arguments : {std::string("--list-ops"), std::string("--help"),
                                      "'" + level + "' --object Level/Row --op RepositionChildren --set gap=2"}) {
    // Calls RunProgram directly to choose where standard output goes. On Linux every write to
    // /dev/full fails with the error of a full disk.
    const ToolRun run = testsupport::RunProgram(SLICERUN_AUTHOR_BINARY, arguments, "", Path("output"), "/dev/full");
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.err, "slicerun-author: cannot write to standard output: the disk is full\n") << arguments;
  }
  // With exceptions turned off, parse returns a discarded value for text that is empty or cut
  // short, so this fails on a half-written level.
  EXPECT_FALSE(json::parse(Read(level), nullptr, false).is_discarded()) << "the level is complete";
}

}  // namespace

#endif
