// The object's own mesh and the renderer's own materials: copies made on first access, so that
// editing one object never changes another that shares the source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/primitives.h"
#include "engine/render/shader.h"
#include "render_test_support.h"

namespace {
using namespace render_test;

// Checks that meshes and materials are shared until an object asks for its own, and that material
// files are read or refused with a useful message. The fixture builds a template holding one
// source mesh and one shared material; its tests instantiate it, edit one copy, and look at the
// source, the template and the siblings for side effects. Reading the shared mesh or material
// leaves the sharing intact, while mesh(), material() and materials() put a private copy in its
// place, so the order of these calls matters. The MaterialFile tests work without the fixture and
// so call RegisterOnce themselves.
class OwnResources : public ::testing::Test {
 protected:
  // Runs anew for each test, so one test's edits to the source mesh or the shared material cannot
  // reach another.
  void SetUp() override {
    RegisterOnce();
    source = engine::CreateCubeMesh();
    shared = std::make_shared<engine::Material>("standard");
    shared->SetColor(engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    prefab = world.CreateTemplate("Piece");
    prefab->AddComponent<engine::MeshFilter>()->SetSharedMesh(source);
    prefab->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(shared);
  }
  engine::World world;
  std::shared_ptr<engine::Mesh> source;
  std::shared_ptr<engine::Material> shared;
  engine::GameObject* prefab = nullptr;
};

TEST_F(OwnResources, EditingTheOwnMeshOfOneCopyLeavesTheOthersAlone) {
  auto* a = world.Instantiate(*prefab)->GetComponent<engine::MeshFilter>();
  auto* b = world.Instantiate(*prefab)->GetComponent<engine::MeshFilter>();
  const std::size_t vertices = source->vertexCount();

  const std::shared_ptr<engine::Mesh> own = a->mesh();
  // Fatal, because if the two were the same mesh the Clear below would empty the source.
  ASSERT_NE(own, source);
  EXPECT_EQ(a->mesh(), own);  // made once
  EXPECT_EQ(a->GetSharedMesh(), own);
  own->Clear();
  EXPECT_EQ(source->vertexCount(), vertices);
  EXPECT_EQ(b->GetSharedMesh(), source);
  EXPECT_EQ(prefab->GetComponent<engine::MeshFilter>()->GetSharedMesh(), source);

  // A copy of the edited object starts from its mesh and gets its own on first access.
  auto* c = world.Instantiate(a->gameObject())->GetComponent<engine::MeshFilter>();
  EXPECT_EQ(c->GetSharedMesh(), own);
  // Owning a mesh must not be copied along with the object: if the new filter took the inherited
  // mesh for its own, editing it would change the first object too.
  EXPECT_NE(c->mesh(), own);

  // A newly assigned shared mesh is copied again on the next access.
  auto other = engine::CreateSphereMesh();
  a->SetSharedMesh(other);
  EXPECT_NE(a->mesh(), other);
  EXPECT_EQ(other->vertexCount(), engine::CreateSphereMesh()->vertexCount());
}

TEST_F(OwnResources, RenderersHandOutTheirOwnMaterialInstances) {
  auto* a = world.Instantiate(*prefab)->GetComponent<engine::MeshRenderer>();
  auto* b = world.Instantiate(*prefab)->GetComponent<engine::MeshRenderer>();

  // Has to be read before material() is called, since that call replaces the shared material in
  // the slot with the instance, as the check after it shows.
  EXPECT_EQ(a->sharedMaterial(), shared);
  const auto instance = a->material();
  ASSERT_NE(instance, shared);
  EXPECT_EQ(a->material(), instance);
  EXPECT_EQ(a->sharedMaterial(), instance);
  instance->SetColor(engine::Color(1, 0, 0, 1));
  EXPECT_EQ(shared->color(), engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_EQ(b->sharedMaterial(), shared);

  // Every slot, in order; each an instance of its own slot's material.
  auto second = std::make_shared<engine::Material>("unlit");
  b->SetSharedMaterials({shared, second});
  const auto instances = b->materials();
  ASSERT_EQ(instances.size(), 2u);
  EXPECT_NE(instances[0], shared);
  EXPECT_NE(instances[1], second);
  EXPECT_EQ(instances[1]->shaderName(), "unlit");
  // The vectors compare pointers, so equality means the second call returned the same instances
  // and made no new ones.
  EXPECT_EQ(b->materials(), instances);

  // A copied renderer shares the original's instance until it asks for its own.
  auto* c = world.Instantiate(a->gameObject())->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(c->sharedMaterial(), instance);
  EXPECT_NE(c->material(), instance);
}

TEST_F(OwnResources, SettingAShaderKeepsTheParameters) {
  engine::Material material("standard");
  material.SetColor(engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
  // Both values are set while the standard shader is active and read after the change to clip, so
  // a material must keep them by name whichever shader is selected.
  material.SetFloat("_CheckBelowHeight", 1.25f);
  material.SetVector("_Plane", glm::vec4(0, 1, 0, -2));
  material.SetShader("clip");
  EXPECT_EQ(material.shaderName(), "clip");
  EXPECT_EQ(material.GetFloat("_CheckBelowHeight"), 1.25f);
  EXPECT_EQ(material.GetVector("_Plane"), glm::vec4(0, 1, 0, -2));
  EXPECT_EQ(material.color(), engine::Color(0.5f, 0.5f, 0.5f, 1.0f));

  try {
    material.SetShader("no_such_shader");
    FAIL() << "an unknown shader was accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("shaders/no_such_shader.glsl"), std::string::npos) << error.what();
  }
  // A failed change must leave the material as it was, still on its last working shader.
  EXPECT_EQ(material.shaderName(), "clip");
}

// Material files: values read, and every mistake named with the file and the key.
TEST(MaterialFile, ReadsValuesAndNamesWhatIsWrong) {
  RegisterOnce();
  const auto folder = std::filesystem::temp_directory_path() / "slicerun_material_test";
  std::filesystem::create_directories(folder);
  // Replaces any file of that name and returns its full path. The stream is a temporary that
  // closes at the end of its statement, so the text is on disk before the path is handed to Load.
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder / name) << text;
    return (folder / name).string();
  };
  const auto good = engine::Material::Load(write(
      "good.json", R"({"shader": "clip", "color": [1, 0.5, 0], "floats": {"_CheckBelowHeight": 2},
                       "vectors": {"_Plane": [0, 1, 0, -1]}, "transparent": true})"));
  EXPECT_EQ(good->shaderName(), "clip");
  // The file lists three numbers; the missing alpha becomes 1.
  EXPECT_EQ(good->color(), engine::Color(1.0f, 0.5f, 0.0f, 1.0f));
  EXPECT_EQ(good->GetFloat("_CheckBelowHeight"), 2.0f);
  EXPECT_EQ(good->GetVector("_Plane"), glm::vec4(0, 1, 0, -1));
  EXPECT_TRUE(good->isTransparent());
  // No key in the JSON gives a name, so it comes from the file name without its extension.
  EXPECT_EQ(good->name, "good");

  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {R"({"shader": "standard", "colour": [1, 1, 1]})", "unknown key \"colour\""},
      {R"({"shader": "standard", "color": [1, 1]})", "\"color\" must be a list of 3 or 4 numbers"},
      {R"({"shader": "standard", "floats": {"_Glossiness": "high"}})", "_Glossiness must be a number"},
      {R"({"color": [1, 1, 1]})", "\"shader\" (a shader name) is missing"},
      {R"({"shader": "shiny"})", "shaders/shiny.glsl"},
      {R"({"shader": "standard",)", "not valid JSON"},
  };
  for (const auto& c : cases) {
    // Every case overwrites the same bad.json, so the path in the message is the same each time
    // and only the expected text tells the cases apart.
    const std::string path = write("bad.json", c.text);
    try {
      engine::Material::Load(path);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(path), std::string::npos) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
  }
}

// Every material of the game's content loads; the collectables' are found by their resource paths.
TEST(MaterialFile, EveryContentMaterialLoads) {
  RegisterOnce();
  const std::filesystem::path folder = engine::Assets::ResolvePath("materials");
  int count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    // Load is given paths relative to the content directory, while the iterator yields entries
    // below the resolved folder, so each one is converted first.
    const std::string path = std::filesystem::relative(entry.path(), engine::Assets::ContentDirectory()).string();
    EXPECT_NO_THROW(engine::Assets::Load<engine::Material>(path)) << path;
    ++count;
  }
  // Without this, a folder holding no material files would pass, as the loop would have checked
  // nothing.
  EXPECT_GT(count, 0);
  const auto build = engine::Assets::Load<engine::Material>("CollectableMats/CollectableBuildMat");
  const auto destroy = engine::Assets::Load<engine::Material>("CollectableMats/CollectableDestroyMat");
  // Different colours show that the two resource paths lead to two different materials.
  EXPECT_NE(build->color(), destroy->color());
}

}  // namespace
