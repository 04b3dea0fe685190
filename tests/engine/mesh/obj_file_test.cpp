// OBJ files: every face kept whole however many corners it has, every number checked, and inputs
// that are not regular files refused at once.

#include "engine/mesh/obj_file.h"

#include <cmath>
#include <numbers>

#include "engine/mesh/mesh_file.h"
#include "mesh_files_fixture.h"
#include "tests/support/obj_shapes.h"

namespace meshtest {
namespace {

using ObjFile = MeshFiles;

// Sums half the cross product's length over the triangles of sub-mesh 0; (0,0,0) (1,0,0) (0,1,0)
// gives 0.5. Winding does not matter, a lost triangle lowers the sum, and overlapping ones are
// counted twice.
double Area(const engine::Mesh& mesh) {
  double area = 0.0;
  const auto& v = mesh.vertices();
  const auto& t = mesh.GetTriangles(0);
  for (std::size_t i = 0; i < t.size(); i += 3)
    area += 0.5 * glm::length(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]));
  return area;
}

using testsupport::CylinderWithPolygonCaps;

// Checks area and triangle count together: the area shows large missing or overlapping parts, the
// count shows a lost sliver too small for the tolerance.
TEST_F(ObjFile, FacesWithManyCornersKeepTheirWholeArea) {
  for (int corners : {4, 200, 300, 2000}) {
    const auto mesh = engine::LoadObjMesh(Write("cylinder.obj", CylinderWithPolygonCaps(corners)));
    // One triangle from the centre per corner, at radius 1: for 4 corners 0.5 * 4 * sin(90°) = 2.
    const double cap = 0.5 * corners * std::sin(2.0 * std::numbers::pi / corners);
    // Each side face is a chord of 2 sin(pi / corners) times the height 2: for 4 corners about
    // 11.31 in all.
    const double side = corners * 2.0 * std::sin(std::numbers::pi / corners) * 2.0;
    EXPECT_NEAR(Area(*mesh), side + 2.0 * cap, 1e-3 * (side + 2.0 * cap)) << corners << " corners";
    // Two triangles per side face and corners - 2 per cap: 4 corners give 8 + 4 = 12, 2000 give
    // 4000 + 3996 = 7996.
    EXPECT_EQ(mesh->triangleCount(), static_cast<std::size_t>(corners * 2 + 2 * (corners - 2))) << corners;
  }
}

TEST_F(ObjFile, ReadsLongLinesRelativeIndicesAndCornersWithoutNormals) {
  const std::string padding(10000, ' ');
  // Negative indices count back from the latest entry: with three positions read, -3 is the first
  // and -1 the last. The padding sits both on a vertex line and before a comment on the face line.
  const auto mesh = engine::LoadObjMesh(Write("long.obj", "v 0 0 0" + padding + "\nv 1 0 0 1.0\nv 0 1 0\nvt 0.5\n"
                                                         "vn 0 0 1\nf -3/1/1 -2/1/1 -1/1/1" + padding + "# done\n"));
  ASSERT_EQ(mesh->vertexCount(), 3u);
  EXPECT_EQ(mesh->vertices()[1], glm::vec3(1, 0, 0)) << "the optional w is ignored";
  // The vt line has one number, so the second coordinate falls back to 0.
  EXPECT_EQ(mesh->uv()[0], glm::vec2(0.5f, 0.0f));
  EXPECT_EQ(mesh->normals()[2], glm::vec3(0, 0, 1));

  const auto computed = engine::LoadObjMesh(Write("bare.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
  EXPECT_NEAR(glm::length(computed->normals()[0]), 1.0f, 1e-6f) << "normals computed where the file has none";
  EXPECT_EQ(computed->uv()[0], glm::vec2(0.0f));

  // Unusable normals in the file are repaired, not refused: NaN, infinity, zero.
  const auto repaired = engine::LoadObjMesh(
      Write("repaired.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn nan 0 0\nvn inf 0 0\nvn 0 0 0\nf 1//1 2//2 3//3\n"));
  // The triangle lies in the plane z = 0, so its normal is along z; the sign is left open.
  for (const glm::vec3& n : repaired->normals()) EXPECT_NEAR(std::abs(n.z), 1.0f, 1e-6f);
}

TEST_F(ObjFile, DamagedFilesGiveOneErrorNamingTheFault) {
  struct Case {
    std::string text;
    std::string mentions;
  };
  const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  // 4294967298 is 2^32 + 2: cut to 32 bits it would become 2, a valid index. With three positions,
  // -4 reaches one before the first, and 0 is refused because OBJ counts from 1.
  const std::vector<Case> cases = {
      {triangle + "f 1 2 99999999999999999999\n", "index 99999999999999999999 is too large"},
      {triangle + "f 1 2 4294967298\n", "position 4294967298 of 3"},
      {triangle + "f 1 2 -4\n", "position -4 of 3"},
      {triangle + "f 1 2 0\n", "position 0 of 3"},
      {triangle + "f 1 2 x\n", "is not a whole number"},
      {triangle + "f 1 2\n", "fewer than 3 corners"},
      {triangle + "vn 0 0 1\nf 1//1 2//1 3//2\n", "normal 2 of 1"},
      {triangle + "f 1/1 2/1 3/1\n", "texture coordinate 1 of 0"},
      {"v 0 0 0\nv nan 0 0\nv 0 1 0\nf 1 2 3\n", ":2: position is not made of finite numbers"},
      {"v 0 0 0\nv 1e999 0 0\nv 0 1 0\nf 1 2 3\n", "finite"},
      {"v 0 0\n", "position"},
      {triangle, "no mesh (no faces)"},
  };
  for (const Case& c : cases) {
    try {
      engine::LoadObjMesh(Write("bad.obj", c.text));
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const engine::MeshFileError& error) {
      EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("bad.obj"), std::string::npos) << error.what();
    }
  }
}

TEST_F(ObjFile, InputsThatAreNotRegularFilesAreRefusedAtOnce) {
  // /dev/zero never ends, so a reader that went on to the end of its input would not return.
  std::filesystem::create_symlink("/dev/zero", Path("zero.obj"));
  std::filesystem::create_directories(Path("folder.obj"));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {Path("zero.obj"), "not a regular file"}, {Path("folder.obj"), "is a folder"}, {Path("missing.obj"), "cannot be read"}};
  for (const auto& [path, mentions] : cases) {
    try {
      engine::ReadMeshFile(path);
      ADD_FAILURE() << "accepted " << path;
    } catch (const engine::MeshFileError& error) {
      EXPECT_NE(std::string(error.what()).find(mentions), std::string::npos) << error.what();
    }
  }
}

TEST_F(ObjFile, WhatIsWrittenReadsBackAndAFailedWriteKeepsTheOldFile) {
  const auto mesh = engine::LoadObjMesh(Write("in.obj", CylinderWithPolygonCaps(12)));
  engine::SaveObjMesh(*mesh, Path("out.obj"));
  const auto again = engine::LoadObjMesh(Path("out.obj"));
  EXPECT_EQ(again->vertexCount(), mesh->vertexCount());
  EXPECT_EQ(again->GetTriangles(0), mesh->GetTriangles(0));
  // Compared with a tolerance, since coordinates may be rounded when written as text.
  EXPECT_NEAR(Area(*again), Area(*mesh), 1e-4);

  const std::string before = Read(Path("out.obj"));
  // The text of this mesh has to be longer than 1024 bytes for the write to fail; a much smaller
  // shape would fit under the limit and throw nothing.
  OnAFullDisk(1024, [&] { EXPECT_THROW(engine::SaveObjMesh(*mesh, Path("out.obj")), engine::MeshFileError); });
  EXPECT_EQ(Read(Path("out.obj")), before);
  EXPECT_THROW(engine::SaveObjMesh(*mesh, Path("missing/out.obj")), engine::MeshFileError);
}

}  // namespace
}  // namespace meshtest
