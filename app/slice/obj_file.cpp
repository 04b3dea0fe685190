// OBJ through tinyobjloader: all faces of all groups form one mesh, one vertex per distinct
// (position, texture coordinate, normal) combination, polygons fan-triangulated.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

#include <tiny_obj_loader.h>

#include "app/slice/mesh_file.h"
#include "engine/render/mesh_normals.h"

namespace slicetool {

namespace {
// tinyobjloader reads a number it cannot parse ("nan", "inf", "x") as 0: the position lines are
// checked here first, so that such a file is refused rather than cut in the wrong place.
void CheckPositionLines(const std::string& path) {
  // The whole file is read once here before tinyobjloader opens it again.
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return;  // the reader reports it
  char line[4096];
  long number = 0;
  while (std::fgets(line, sizeof line, file)) {
    ++number;
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    // The blank after the "v" is required, so "vt" and "vn" lines are skipped and only positions
    // are checked.
    if (p[0] != 'v' || (p[1] != ' ' && p[1] != '\t')) continue;
    p += 2;
    for (int k = 0; k < 3; ++k) {
      char* end = nullptr;
      // strtof itself accepts "nan" and "inf" and turns an overflowing "1e999" into infinity,
      // hence the separate isfinite test.
      const float value = std::strtof(p, &end);
      // No progress (end == p) means no number was there: for "v 1 2" the third pass finds only
      // the line end and is refused. A number must also end at a blank or line end, so "1.5x" is
      // refused too. Anything after the third number is not looked at.
      const bool separated = end != p && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r' || *end == '\0');
      if (!separated || !std::isfinite(value)) {
        std::fclose(file);
        throw MeshFileError(path + ":" + std::to_string(number) + ": position is not three finite numbers");
      }
      p = end;
    }
  }
  std::fclose(file);
}
}  // namespace

MeshData ReadObj(const std::string& path) {
  CheckPositionLines(path);
  tinyobj::ObjReaderConfig config;
  config.triangulate = false;  // fanned below, as documented
  config.vertex_color = false;
  tinyobj::ObjReader reader;
  if (!reader.ParseFromFile(path, config)) {
    // The loader's text may span several lines; trailing breaks are dropped and inner ones become
    // spaces, keeping the promised one-line message.
    std::string why = reader.Error();
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
    for (auto& c : why)
      if (c == '\n') c = ' ';
    throw MeshFileError(path + ": cannot read OBJ" + (why.empty() ? "" : ": " + why));
  }
  const tinyobj::attrib_t& attrib = reader.GetAttrib();
  // The attribute arrays are flat floats: 9 values in `vertices` are 3 positions.
  const int positionCount = static_cast<int>(attrib.vertices.size() / 3);
  const int uvCount = static_cast<int>(attrib.texcoords.size() / 2);
  const int normalCount = static_cast<int>(attrib.normals.size() / 3);
  for (std::size_t i = 0; i < attrib.vertices.size(); ++i)
    if (!std::isfinite(attrib.vertices[i]))
      throw MeshFileError(path + ": position " + std::to_string(i / 3) + " is not finite");

  MeshData mesh;
  std::map<std::tuple<int, int, int>, int> vertexOf;
  std::vector<bool> hasNormal;
  // Maps one face corner to its index in the output mesh, adding a vertex the first time a
  // combination is seen. A cube with 8 positions and one normal per side thus gets 24 vertices, as
  // each position meets three normals.
  auto vertex = [&](const tinyobj::index_t& idx) {
    // A position is mandatory, so negative indices are refused as well. The message adds 1 because
    // OBJ counts from 1.
    if (idx.vertex_index < 0 || idx.vertex_index >= positionCount)
      throw MeshFileError(path + ": face refers to position " + std::to_string(idx.vertex_index + 1) + " of " +
                          std::to_string(positionCount));
    // Only the upper bound is tested here and for normals: a negative index means the corner has
    // none.
    if (idx.texcoord_index >= uvCount)
      throw MeshFileError(path + ": face refers to texture coordinate " + std::to_string(idx.texcoord_index + 1) +
                          " of " + std::to_string(uvCount));
    if (idx.normal_index >= normalCount)
      throw MeshFileError(path + ": face refers to normal " + std::to_string(idx.normal_index + 1) + " of " +
                          std::to_string(normalCount));
    const auto key = std::make_tuple(idx.vertex_index, idx.texcoord_index < 0 ? -1 : idx.texcoord_index,
                                     idx.normal_index < 0 ? -1 : idx.normal_index);
    const auto found = vertexOf.find(key);
    if (found != vertexOf.end()) return found->second;
    // The new index is the list's length before the append. Positions, uvs, normals and hasNormal
    // must each grow by exactly one entry per new vertex, or their indices drift apart.
    const int index = static_cast<int>(mesh.positions.size());
    vertexOf.emplace(key, index);
    const std::size_t v = static_cast<std::size_t>(idx.vertex_index);
    mesh.positions.emplace_back(attrib.vertices[3 * v], attrib.vertices[3 * v + 1], attrib.vertices[3 * v + 2]);
    if (idx.texcoord_index >= 0) {
      const std::size_t t = static_cast<std::size_t>(idx.texcoord_index);
      mesh.uvs.emplace_back(attrib.texcoords[2 * t], attrib.texcoords[2 * t + 1]);
    } else {
      mesh.uvs.emplace_back(0.0f, 0.0f);
    }
    if (idx.normal_index >= 0) {
      const std::size_t n = static_cast<std::size_t>(idx.normal_index);
      mesh.normals.emplace_back(attrib.normals[3 * n], attrib.normals[3 * n + 1], attrib.normals[3 * n + 2]);
    } else {
      // A placeholder that keeps the lists aligned; the false in hasNormal marks it for
      // replacement after the faces are read.
      mesh.normals.emplace_back(0.0f);
    }
    hasNormal.push_back(idx.normal_index >= 0);
    return index;
  };

  for (const auto& shape : reader.GetShapes()) {
    // Corners of all faces lie end to end in `indices`, so the offset advances by each face's
    // corner count: a quad followed by a triangle starts at 0, then 4.
    std::size_t offset = 0;
    for (const auto corners : shape.mesh.num_face_vertices) {
      if (corners < 3) throw MeshFileError(path + ": a face has fewer than 3 corners");
      const int first = vertex(shape.mesh.indices[offset]);
      int previous = vertex(shape.mesh.indices[offset + 1]);
      // Each further corner closes a triangle with the first and the previous one: a quad a b c d
      // gives (a, b, c) and (a, c, d). The winding is kept, and n corners give n - 2 triangles.
      for (std::size_t k = 2; k < corners; ++k) {
        const int current = vertex(shape.mesh.indices[offset + k]);
        mesh.triangles.insert(mesh.triangles.end(), {first, previous, current});
        previous = current;
      }
      offset += corners;
    }
  }
  if (mesh.triangles.empty()) throw MeshFileError(path + ": no mesh (no faces)");
  // Vertices without a normal in the file get computed ones.
  if (std::find(hasNormal.begin(), hasNormal.end(), false) != hasNormal.end()) {
    // Computed for the whole mesh, which needs the finished triangle list, but copied only into
    // flagged slots, so normals from the file stay.
    const auto computed = ComputeNormals(mesh);
    for (std::size_t i = 0; i < hasNormal.size(); ++i)
      if (!hasNormal[i]) mesh.normals[i] = computed[i];
  }
  // Comes last so that it sees the completed list, including file normals that are zero or not
  // finite.
  engine::RepairNormals(mesh.positions, mesh.triangles, mesh.normals);
  return mesh;
}

void WriteObj(const std::string& path, const MeshData& mesh) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) throw MeshFileError(path + ": cannot be written");
  std::fprintf(file, "# slicerun-slice: %zu vertices, %zu triangles\n", mesh.positions.size(), mesh.triangles.size() / 3);
  // Nine significant digits are enough for a float to read back as the same value.
  for (const auto& p : mesh.positions) std::fprintf(file, "v %.9g %.9g %.9g\n", p.x, p.y, p.z);
  for (const auto& t : mesh.uvs) std::fprintf(file, "vt %.9g %.9g\n", t.x, t.y);
  for (const auto& n : mesh.normals) std::fprintf(file, "vn %.9g %.9g %.9g\n", n.x, n.y, n.z);
  for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    // One index serves position, uv and normal because the lists run in parallel, so all three
    // must have equal length. Triangle 0, 1, 2 becomes "f 1/1/1 2/2/2 3/3/3".
    const int a = mesh.triangles[i] + 1, b = mesh.triangles[i + 1] + 1, c = mesh.triangles[i + 2] + 1;
    std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c);
  }
  // The error flag has to be read before fclose ends the stream. fclose flushes what is still
  // buffered, so a full disk may show only there; it is called first in the condition and thus
  // runs even after an earlier error.
  const bool ok = std::ferror(file) == 0;
  if (std::fclose(file) != 0 || !ok) throw MeshFileError(path + ": cannot be written");
}

}  // namespace slicetool
