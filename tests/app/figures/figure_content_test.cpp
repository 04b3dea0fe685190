// The figures the levels use, as shipped in content/ (whether made by the figure tool or
// exported from Blender under the same names): every entry of the LevelSetter's characterList
// is one vertex-coloured mesh, a sound solid, of the height the builder's pace is tuned for,
// small enough for the pole beside the track, with a name to show after a win.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/figures/figure_models.h"
#include "engine/app/engine_types.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/prefab_library.h"
#include "play/level_setter.h"
#include "mesh_checks.h"
#include "tests/support/game_world.h"

namespace {

class FigureContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::RegisterAllTypes();
    engine::GameObject* setterTemplate = world.GetSystem<engine::PrefabLibrary>().Load("prefabs/level_setter.json");
    auto* setter = setterTemplate->GetComponent<play::LevelSetter>();
    ASSERT_NE(setter, nullptr);
    for (const engine::TemplateRef& entry : setter->characterList) {
      ASSERT_TRUE(entry) << "an empty entry in characterList";
      figures.push_back(entry.get());
    }
  }

  engine::World world;
  std::vector<engine::GameObject*> figures;
};

TEST_F(FigureContentTest, EveryListedFigureIsOneColouredSolidOfAFigureSize) {
  EXPECT_GE(figures.size(), 8u);
  std::set<std::string> names;
  for (engine::GameObject* figure : figures) {
    SCOPED_TRACE(figure->name());
    // The name is what "YOU BUILT" shows (the builder drops the copy's "(Clone)").
    EXPECT_FALSE(figure->name().empty());
    EXPECT_TRUE(names.insert(figure->name()).second) << "two figures share the name";

    std::vector<engine::MeshRenderer*> renderers;
    figure->GetComponentsInChildren(renderers);
    ASSERT_EQ(renderers.size(), 1u) << "the builder measures and clips one renderer";
    auto* filter = renderers[0]->gameObject().GetComponent<engine::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->GetSharedMesh(), nullptr);
    const engine::Mesh& mesh = *filter->GetSharedMesh();

    ASSERT_EQ(mesh.colors().size(), mesh.vertexCount()) << "the figure material draws vertex colours";
    std::set<std::vector<int>> colours;
    for (const glm::vec4& c : mesh.colors()) colours.insert({int(c.r * 20), int(c.g * 20), int(c.b * 20)});
    EXPECT_GE(colours.size(), 3u) << "a figure of one or two colours does not read at phone size";

    // Heights alike, so that a level's pieces raise every figure at about the same pace; the
    // base at the origin, so that a figure made anew stands where the old one stood.
    const engine::Bounds box = renderers[0]->bounds();
    EXPECT_GE(box.size().y, 1.9f);
    EXPECT_LE(box.size().y, 2.5f);
    EXPECT_LE(std::max(box.size().x, box.size().z), 2.0f) << "wider than the space beside the track";
    EXPECT_NEAR(box.min().y, 0.0f, 0.02f);
    EXPECT_NEAR(box.center.x, 0.0f, 0.05f);
    EXPECT_NEAR(box.center.z, 0.0f, 0.05f);

    // Closed parts facing outwards: an inside-out part is culled and the clip shows through it.
    EXPECT_GT(figurestest::SignedVolume(mesh), 0.2f);
    EXPECT_LE(figurestest::TrianglesFacingAgainstNormals(mesh), static_cast<int>(figurestest::TriangleCount(mesh) / 100));
  }
}

TEST_F(FigureContentTest, EveryFigureTheToolMakesIsListedUnderItsName) {
  for (const figures::Figure& made : figures::AllFigures()) {
    SCOPED_TRACE(made.name);
    const engine::GameObject* listed = nullptr;
    for (engine::GameObject* figure : figures)
      if (figure->name() == made.name) listed = figure;
    ASSERT_NE(listed, nullptr) << "missing from characterList";
    const auto* filter = listed->GetComponentInChildren<engine::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->sharedMesh.path, "characters/" + made.file);
  }
}

}  // namespace
