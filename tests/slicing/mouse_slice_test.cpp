// The slicing service in a headless world: planes into local space, the bigger half kept by the cut
// object, the copy under the container, the two lists in order, separation.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_types.h"
#include "slicing/cutter_log.h"
#include "slicing/mouse_slice.h"
#include "slicing/slice_error.h"
#include "support/sample_meshes/sample_meshes.h"

namespace slicing {
namespace {

using engine::GameObject;
using engine::ObjectRef;

// The fixture constructor runs again for each test, so the function-local flag keeps the
// registration into the global type registry to one time per process.
void RegisterOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterRenderTypes(engine::TypeRegistry::Global());
  RegisterSlicingTypes(engine::TypeRegistry::Global());
}

// Google Test builds a new fixture for each test, so every test starts with its own world, slicer
// and empty container. The two raw pointers refer to objects made through that world and are not
// deleted here.
class SlicingMouseSliceTest : public ::testing::Test {
 protected:
  // The world member is already constructed when this body runs. Registration still comes before
  // the first AddComponent, so the types are in the registry by the time a component is made.
  SlicingMouseSliceTest() {
    RegisterOnce();
    service = world.CreateObject("Slicer")->AddComponent<MouseSlice>();
    container = world.CreateObject("Pieces");
    service->ObjectContainer = container;
  }

  // Builds an object that SliceObjects will pick up: the tag is what selects it, as an untagged
  // object is passed over. The layer is set so that a test can check that the copy carries it too.
  GameObject* Sliceable(const char* name, engine::MeshPtr mesh, glm::vec3 position = glm::vec3(0.0f)) {
    GameObject* obj = world.CreateObject(name);
    obj->SetTag("Sliceable");
    obj->SetLayer(7);
    obj->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    obj->transform().SetPosition(position);
    return obj;
  }
  // Dereferences both the filter and its mesh without a check, so it is only for objects that have
  // a MeshFilter with a mesh set.
  static engine::Mesh& MeshOf(GameObject* obj) { return *obj->GetComponent<engine::MeshFilter>()->mesh(); }
  // The world-space signed distances of an object's vertices from the world plane.
  static std::pair<float, float> WorldRange(GameObject* obj, glm::vec3 point, glm::vec3 normal) {
    // Start values beyond any test coordinate, so the first vertex replaces both. A mesh with no
    // vertices would return them unchanged, with low above high.
    float low = 1e30f, high = -1e30f;
    for (const auto& v : MeshOf(obj).vertices()) {
      // TransformPoint brings the vertex to world space before it is measured against the world
      // plane. The dot product is a true distance only while the normal has unit length, as in all
      // callers.
      const float d = glm::dot(obj->transform().TransformPoint(v) - point, normal);
      low = std::min(low, d);
      high = std::max(high, d);
    }
    return {low, high};
  }

  engine::World world;
  MouseSlice* service = nullptr;
  GameObject* container = nullptr;
};

// The result has two lists even when nothing was found, so callers can index both sides without
// checking the size.
TEST_F(SlicingMouseSliceTest, NoTaggedObjectGivesTwoEmptyLists) {
  GameObject* other = world.CreateObject("Untagged");
  const SliceResult result = service->SliceObjects(glm::vec3(0), glm::vec3(1, 0, 0));
  ASSERT_EQ(result.size(), 2u);
  EXPECT_TRUE(result[0].empty());
  EXPECT_TRUE(result[1].empty());
  EXPECT_EQ(other->transform().position(), glm::vec3(0));
}

TEST_F(SlicingMouseSliceTest, CutObjectKeepsTheBiggerHalfAndItsCopyTheSmaller) {
  // With no separation the pieces stay in place, so the positions can be compared and the
  // distances below are not shifted.
  service->separation = 0.0f;
  GameObject* box = Sliceable("Box", testing::Box(), glm::vec3(2, 0, 0));
  // The box is centred at x = 2 and reaches from 1.5 to 2.5, so a plane at 2.2 leaves distances
  // from -0.7 to 0 on one side and 0 to 0.3 on the other.
  const glm::vec3 point(2.2f, 0, 0), normal(1, 0, 0);
  const SliceResult result = service->SliceObjects(point, normal);
  // The plane at local x = 0.2: the negative half (0.7 of the box) is the bigger one.
  ASSERT_EQ(result[0].size(), 1u);
  ASSERT_EQ(result[1].size(), 1u);
  // Index 1 holds the negative side of the plane and index 0 the positive side. The cut object is
  // in list 1 here because its kept half is the negative one.
  EXPECT_EQ(result[1][0].get(), box);
  GameObject* copy = result[0][0].get();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, box);
  EXPECT_EQ(copy->transform().parent(), &container->transform());
  EXPECT_EQ(copy->transform().position(), box->transform().position());
  EXPECT_EQ(copy->tag(), "Sliceable");
  EXPECT_EQ(copy->layer(), 7);
  ASSERT_NE(copy->GetComponent<engine::MeshFilter>(), nullptr);
  // The two objects must not share a mesh, or writing one half would overwrite the other.
  EXPECT_NE(&MeshOf(copy), &MeshOf(box));
  const auto [boxLow, boxHigh] = WorldRange(box, point, normal);
  const auto [copyLow, copyHigh] = WorldRange(copy, point, normal);
  EXPECT_NEAR(boxLow, -0.7f, 1e-5f);
  EXPECT_NEAR(boxHigh, 0.0f, 1e-5f);
  EXPECT_NEAR(copyLow, 0.0f, 1e-5f);
  EXPECT_NEAR(copyHigh, 0.3f, 1e-5f);
  // ReplaceMesh recomputed bounds and tangents.
  EXPECT_NEAR(MeshOf(box).bounds().max().x, 0.2f, 1e-5f);
  // Per-vertex arrays have to grow and shrink with the vertices, so their sizes are compared with
  // the vertex count after the cut.
  EXPECT_EQ(MeshOf(box).tangents().size(), MeshOf(box).vertexCount());
  EXPECT_EQ(MeshOf(copy).uv().size(), MeshOf(copy).vertexCount());
}

TEST_F(SlicingMouseSliceTest, EqualAreasKeepTheNegativeHalf) {
  GameObject* box = Sliceable("Box", testing::Box());
  const SliceResult result = service->SliceObjects(glm::vec3(0), glm::vec3(1, 0, 0));
  ASSERT_EQ(result[0].size(), 1u);
  ASSERT_EQ(result[1].size(), 1u);
  EXPECT_EQ(result[1][0].get(), box);  // the cut object, negative half
  // The bounds are one-sided, so they still hold when separation pushes the pieces away from the
  // plane.
  EXPECT_LE(WorldRange(box, glm::vec3(0), glm::vec3(1, 0, 0)).second, 1e-6f);
  EXPECT_GE(WorldRange(result[0][0].get(), glm::vec3(0), glm::vec3(1, 0, 0)).first, -1e-6f);
}

// Rotation with uneven scale is the hard case for the plane, because a normal does not transform
// like a direction there. The rotated box reaches about 1.55 from its centre along x (1.5 * cos 30
// + 0.5 * sin 30), so the plane at 0.4 does cut it.
TEST_F(SlicingMouseSliceTest, PlaneGoesIntoLocalSpaceOfARotatedScaledObject) {
  GameObject* box = Sliceable("Box", testing::Box(), glm::vec3(0, 1, 0));
  box->transform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(0, 0, 1))));
  box->transform().SetLocalScale(glm::vec3(3, 1, 0.5f));
  const glm::vec3 point(0.4f, 1.0f, 0.0f), normal(1, 0, 0);
  const SliceResult result = service->SliceObjects(point, normal);
  ASSERT_EQ(result[0].size(), 1u);
  ASSERT_EQ(result[1].size(), 1u);
  // Every piece lies on its side of the world plane.
  for (const auto& piece : result[0]) EXPECT_GE(WorldRange(piece.get(), point, normal).first, -1e-4f);
  for (const auto& piece : result[1]) EXPECT_LE(WorldRange(piece.get(), point, normal).second, 1e-4f);
  // The local plane is a unit one.
  EXPECT_NEAR(glm::length(service->slicePlane().normal), 1.0f, 1e-6f);
}

TEST_F(SlicingMouseSliceTest, EachCutObjectGivesTwoEntriesInOrder) {
  GameObject* a = Sliceable("A", testing::Box(), glm::vec3(0, 0, 0));
  GameObject* b = Sliceable("B", testing::Box(), glm::vec3(0, 0, 3));
  // x = -0.2 cuts both: the positive half (0.7) is bigger.
  const SliceResult result = service->SliceObjects(glm::vec3(-0.2f, 0, 0), glm::vec3(1, 0, 0));
  ASSERT_EQ(result[0].size(), 2u);
  ASSERT_EQ(result[1].size(), 2u);
  // The lists are sorted by side, not by original and copy. With the positive half kept, the
  // originals are now in list 0 and the copies in list 1, the reverse of the cut at x = 0.2.
  EXPECT_EQ(result[0][0].get(), a);
  EXPECT_EQ(result[0][1].get(), b);
  EXPECT_EQ(result[1][0]->name(), "A(Clone)");
  EXPECT_EQ(result[1][1]->name(), "B(Clone)");
}

TEST_F(SlicingMouseSliceTest, AnObjectThePlaneMissesIsListedByItsFirstVertex) {
  // The box spans x from 4.5 to 5.5, wholly on the positive side, so its first vertex puts it in
  // list 0.
  GameObject* far = Sliceable("Far", testing::Box(), glm::vec3(5, 0, 0));
  // Taken before the call, so an equal version afterwards shows that the mesh was not written.
  const std::uint64_t version = MeshOf(far).version();
  const SliceResult result = service->SliceObjects(glm::vec3(0), glm::vec3(1, 0, 0));
  ASSERT_EQ(result[0].size(), 1u);
  EXPECT_TRUE(result[1].empty());
  EXPECT_EQ(result[0][0].get(), far);
  EXPECT_EQ(MeshOf(far).version(), version);
  // Not moved: nothing was cut.
  service->separation = 1.0f;
  service->SliceObjects(glm::vec3(0), glm::vec3(1, 0, 0));
  EXPECT_EQ(far->transform().position(), glm::vec3(5, 0, 0));
  // Moved when another object is cut in the same call.
  Sliceable("Near", testing::Box(), glm::vec3(0.1f, 0, 0));
  service->SliceObjects(glm::vec3(0), glm::vec3(1, 0, 0));
  // Separation applies to whole lists once something was cut, so the missed object also moves by 1
  // along the normal, from 5 to 6.
  EXPECT_EQ(far->transform().position(), glm::vec3(6, 0, 0));
}

// Each side moves by the full separation along the normal, in opposite directions, so the gap
// between the halves is 0.5 for a separation of 0.25.
TEST_F(SlicingMouseSliceTest, SeparationMovesTheSidesApart) {
  service->separation = 0.25f;
  Sliceable("Box", testing::Box());
  const SliceResult result = service->SliceObjects(glm::vec3(0.1f, 0, 0), glm::vec3(1, 0, 0));
  for (const auto& piece : result[0]) EXPECT_EQ(piece->transform().position(), glm::vec3(0.25f, 0, 0));
  for (const auto& piece : result[1]) EXPECT_EQ(piece->transform().position(), glm::vec3(-0.25f, 0, 0));
}

TEST_F(SlicingMouseSliceTest, SeparationZeroLeavesThePiecesWhereTheyWereCut) {
  service->separation = 0.0f;
  Sliceable("Box", testing::Box(), glm::vec3(1, 2, 3));
  // Only the part of the point along the normal matters, so y and z may lie off the box. The plane
  // at 1.1 is 0.1 from its centre.
  const SliceResult result = service->SliceObjects(glm::vec3(1.1f, 0, 0), glm::vec3(1, 0, 0));
  for (const auto& side : result)
    for (const auto& piece : side) EXPECT_EQ(piece->transform().position(), glm::vec3(1, 2, 3));
}

TEST_F(SlicingMouseSliceTest, WithoutAContainerCopiesAreRoots) {
  service->ObjectContainer = nullptr;
  Sliceable("Box", testing::Box());
  const SliceResult result = service->SliceObjects(glm::vec3(0.1f, 0, 0), glm::vec3(1, 0, 0));
  ASSERT_EQ(result[0].size(), 1u);
  EXPECT_EQ(result[0][0]->transform().parent(), nullptr);
}

// The copy keeps its tag, so the second call finds both pieces. The second plane is across y, and
// moving the pieces along x does not take them off it.
TEST_F(SlicingMouseSliceTest, PiecesCanBeCutAgain) {
  Sliceable("Box", testing::Box());
  service->SliceObjects(glm::vec3(0.1f, 0, 0), glm::vec3(1, 0, 0));
  const SliceResult again = service->SliceObjects(glm::vec3(0, 0.1f, 0), glm::vec3(0, 1, 0));
  EXPECT_EQ(again[0].size() + again[1].size(), 4u);  // both pieces cut: each adds a copy
}

// Tagged by hand because the Sliceable helper would add the filter. EXPECT_THROW also accepts
// types derived from runtime_error.
TEST_F(SlicingMouseSliceTest, ObjectWithoutAMeshFilterFails) {
  GameObject* bare = world.CreateObject("Bare");
  bare->SetTag("Sliceable");
  EXPECT_THROW(service->SliceObjects(glm::vec3(0), glm::vec3(1, 0, 0)), std::runtime_error);
}

TEST_F(SlicingMouseSliceTest, EmptyMeshFailsInGetFirstVertex) {
  Sliceable("Empty", std::make_shared<engine::Mesh>("empty"));
  try {
    service->SliceObjects(glm::vec3(0), glm::vec3(1, 0, 0));
    // Reached only if nothing was thrown. An exception of another type passes the handler and
    // fails the test through the framework.
    FAIL();
  } catch (const SliceError& e) {
    EXPECT_STREQ(e.what(), kErrNoFirstVertex);
  }
}

// Objects are cut one after another and separation comes after the last, so an error on the second
// leaves the first cut but unmoved. Nothing is rolled back: its changed mesh and its copy remain.
TEST_F(SlicingMouseSliceTest, ACutterErrorEndsTheCallAtThatObjectWithoutSeparating) {
  service->separation = 1.0f;
  GameObject* first = Sliceable("First", testing::Box(), glm::vec3(0.1f, 0, 0));
  // A box cut in the exact plane of a face fails ("Line-Plane intersect in wrong direction").
  Sliceable("Bad", testing::Box(), glm::vec3(-0.5f, 0, 0));
  EXPECT_THROW(service->SliceObjects(glm::vec3(0), glm::vec3(1, 0, 0)), SliceError);
  EXPECT_EQ(first->transform().position(), glm::vec3(0.1f, 0, 0));  // not moved
  EXPECT_LT(MeshOf(first).vertexCount(), 48u);                      // but cut
  EXPECT_EQ(container->transform().childCount(), 1u);                // and copied
}

TEST_F(SlicingMouseSliceTest, CutterLogGoesToTheEngineLog) {
  engine::RecordingLog log;
  slicing::Log("Huh?");
  EXPECT_TRUE(log.Contains("Huh?"));
}

TEST_F(SlicingMouseSliceTest, InstantiatingTheServiceCopiesItsFields) {
  service->separation = 0.5f;
  GameObject* copy = world.Instantiate(service->gameObject());
  auto* copied = copy->GetComponent<MouseSlice>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->separation, 0.5f);
  // The container is not part of the cloned object, so the copied reference still points to the
  // same container.
  EXPECT_EQ(copied->ObjectContainer.get(), container);
}

}  // namespace
}  // namespace slicing
