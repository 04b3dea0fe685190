// The procedural ring meshes: ring and segment counts, the sweep's geometry, the faces' facing,
// and the marker each call leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "authoring/sector_generator.h"
#include "authoring_fixture.h"
#include "engine/render/mesh_filter.h"

namespace {

using authoring::SectorGenerator;
using authoringtest::AuthoringTest;

const engine::Mesh& MeshOf(engine::Transform* sector) {
  return *sector->gameObject().GetComponent<engine::MeshFilter>()->GetSharedMesh();
}

using Maker = std::function<engine::Transform*(float angle)>;
struct Kind {
  const char* name;
  Maker make;
  int perRing;      // vertices per ring
  int perSegment;   // triangles per segment
  int extra;        // vertices besides the rings
};

const Kind kKinds[] = {
    {"Sector", [](float a) { return SectorGenerator::CreateSector(a, 2.0f, engine::Color::White(), nullptr); }, 1, 1, 1},
    {"Hollow", [](float a) { return SectorGenerator::CreateHollowCylinder(a, 2.0f, 1.0f, 0.5f, engine::Color::White(), nullptr); }, 4, 12, 0},
    {"HollowFlat", [](float a) { return SectorGenerator::CreateHollowCylinderPlane(a, 2.0f, 1.0f, 0.5f, engine::Color::White(), nullptr); }, 12, 12, 0},
};

struct AngleCase {
  float angle;
  int rings;
  int segments;
};

class SectorCountTest : public AuthoringTest {};

TEST_F(SectorCountTest, RingsAndSegmentsFollowTheAngle) {
  const AngleCase angles[] = {{90.0f, 24, 23}, {360.0f, 91, 90}, {4.0f, 2, 1}, {0.0f, 1, 0}, {-3.0f, 1, 0}, {-4.0f, 0, 0}, {-30.0f, 0, 0}};
  for (const Kind& kind : kKinds)
    for (const AngleCase& c : angles) {
      const engine::Mesh& mesh = MeshOf(kind.make(c.angle));
      EXPECT_EQ(mesh.vertexCount(), static_cast<std::size_t>(c.rings * kind.perRing + kind.extra)) << kind.name << " " << c.angle;
      EXPECT_EQ(mesh.triangleCount(), static_cast<std::size_t>(c.segments * kind.perSegment)) << kind.name << " " << c.angle;
      EXPECT_EQ(mesh.uv().size(), mesh.vertexCount());
    }
}

TEST_F(SectorCountTest, EveryCallLeavesOneMarkerAndOneSector) {
  SectorGenerator::CreateSector(45.0f, 1.0f, engine::Color::White(), nullptr);
  SectorGenerator::CreateHollowCylinder(-10.0f, 1.0f, 1.0f, 1.0f, engine::Color::White(), nullptr);
  const auto markers = world->FindGameObjectsWithTag("Temp");
  ASSERT_EQ(markers.size(), 2u);
  for (engine::GameObject* marker : markers) EXPECT_EQ(marker->name(), "Dummy");
  // The swept marker ends at the last ring, turned with it; the unswept one stays at its start.
  EXPECT_NEAR(glm::distance(markers[0]->transform().position(), glm::vec3(std::sin(glm::radians(45.0f)), 0.0f, std::cos(glm::radians(45.0f)))), 0.0f, 1e-5f);
  EXPECT_NEAR(markers[0]->transform().eulerAngles().y, 45.0f, 1e-3f);
  EXPECT_EQ(markers[1]->transform().position(), glm::vec3(0.0f, 0.0f, 1.0f));
  EXPECT_NE(world->Find("Sector"), nullptr);
}

TEST_F(SectorCountTest, TheSweepGoesFromForwardTowardsRightAndAFullTurnCloses) {
  const engine::Mesh& sector = MeshOf(SectorGenerator::CreateSector(360.0f, 2.0f, engine::Color::White(), nullptr));
  EXPECT_EQ(sector.vertices()[0], glm::vec3(0.0f));
  EXPECT_NEAR(glm::distance(sector.vertices()[1], glm::vec3(0.0f, 0.0f, 2.0f)), 0.0f, 1e-6f);
  EXPECT_NEAR(glm::distance(sector.vertices()[1 + 22], glm::vec3(2.0f * std::sin(glm::radians(88.0f)), 0.0f, 2.0f * std::cos(glm::radians(88.0f)))), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(sector.vertices()[91], sector.vertices()[1]), 0.0f, 1e-5f);  // the seam
  for (const glm::vec3& normal : sector.normals()) EXPECT_NEAR(glm::distance(normal, glm::vec3(0, 1, 0)), 0.0f, 1e-5f);

  const engine::Mesh& slab = MeshOf(SectorGenerator::CreateHollowCylinder(4.0f, 2.0f, 1.0f, 0.5f, engine::Color::White(), nullptr));
  const glm::vec3 ring0[4] = {{0, 0, 2}, {0, 1, 2}, {0, 1, 2.5f}, {0, 0, 2.5f}};  // inner/outer, bottom/top
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(glm::distance(slab.vertices()[i], ring0[i]), 0.0f, 1e-6f) << "corner " << i;
}

// Each face group of a segment faces away from the slab: outward walls, top up, bottom down, the
// end faces along the sweep. A wrong index in a face table flips or skews its triangles.
TEST_F(SectorCountTest, EveryFaceOfASegmentFacesOutOfTheSlab) {
  struct Face {
    const char* name;
    glm::vec3 outward;  // for segment 0 of a 4-degree sweep (nearly along the axes)
  };
  // Triangle pairs in table order, per variant.
  const Face smooth[] = {{"inner wall", {0, 0, -1}}, {"top", {0, 1, 0}}, {"outer wall", {0, 0, 1}},
                         {"bottom", {0, -1, 0}}, {"end at ring k", {-1, 0, 0}}, {"end at ring k+1", {1, 0, 0}}};
  const Face flat[] = {{"inner wall", {0, 0, -1}}, {"top", {0, 1, 0}}, {"end at ring k", {-1, 0, 0}},
                       {"outer wall", {0, 0, 1}}, {"end at ring k+1", {1, 0, 0}}, {"bottom", {0, -1, 0}}};
  struct Variant {
    const Kind& kind;
    const Face* faces;
  } variants[] = {{kKinds[1], smooth}, {kKinds[2], flat}};
  for (const Variant& variant : variants) {
    const engine::Mesh& mesh = MeshOf(variant.kind.make(4.0f));
    const std::vector<int>& triangles = mesh.GetTriangles();
    for (int t = 0; t < 12; ++t) {
      const glm::vec3 a = mesh.vertices()[triangles[3 * t]], b = mesh.vertices()[triangles[3 * t + 1]],
                      c = mesh.vertices()[triangles[3 * t + 2]];
      const glm::vec3 facing = glm::normalize(glm::cross(b - a, c - a));
      const Face& face = variant.faces[t / 2];
      EXPECT_GT(glm::dot(facing, face.outward), 0.9f) << variant.kind.name << " " << face.name << " triangle " << t;
    }
    for (const glm::vec3& normal : mesh.normals()) EXPECT_NEAR(glm::length(normal), 1.0f, 1e-5f);
  }
}

// The flat-shaded slab: the walls, top and bottom carry their own face's normal at every corner
// (the walls bend only by the sweep's step from segment to segment), never a blend with an end face.
TEST_F(SectorCountTest, TheFlatSlabShadesEachFaceTypeOnItsOwn) {
  const engine::Mesh& mesh = MeshOf(kKinds[2].make(90.0f));
  const std::vector<int>& triangles = mesh.GetTriangles();
  const float withinAStep = std::cos(glm::radians(4.5f));
  for (std::size_t t = 0; t < triangles.size() / 3; ++t) {
    const int group = static_cast<int>(t % 12) / 2;  // face group of the segment, in table order
    if (group == 2 || group == 4) continue;            // end faces: hidden between segments
    const glm::vec3 a = mesh.vertices()[triangles[3 * t]], b = mesh.vertices()[triangles[3 * t + 1]],
                    c = mesh.vertices()[triangles[3 * t + 2]];
    const glm::vec3 facing = glm::normalize(glm::cross(b - a, c - a));
    for (int corner = 0; corner < 3; ++corner)
      EXPECT_GT(glm::dot(mesh.normals()[triangles[3 * t + corner]], facing), withinAStep)
          << "triangle " << t << " corner " << corner;
  }
}

TEST_F(SectorCountTest, TheRendererCarriesTheColourAndTheHollowOnesTheMaterial) {
  auto material = std::make_shared<engine::Material>();
  material->SetFloat("_Marker", 7.0f);
  const engine::Color red(1.0f, 0.0f, 0.0f, 1.0f);
  auto* hollow = SectorGenerator::CreateHollowCylinder(30.0f, 1.0f, 1.0f, 1.0f, red, material)
                     ->gameObject().GetComponent<engine::MeshRenderer>();
  auto* sector = SectorGenerator::CreateSector(30.0f, 1.0f, red, material)->gameObject().GetComponent<engine::MeshRenderer>();
  // The colour goes to each renderer's own copy; the shared material keeps its own colour.
  EXPECT_EQ(hollow->material()->color(), red);
  EXPECT_TRUE(hollow->material()->HasProperty("_Marker"));
  EXPECT_EQ(sector->material()->color(), red);
  EXPECT_FALSE(sector->material()->HasProperty("_Marker"));  // a flat sector does not take the material
  EXPECT_EQ(material->color(), engine::Color::White());
}

}  // namespace
