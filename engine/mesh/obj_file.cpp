// OBJ is read by a small reader of our own rather than a general library: every number is parsed
// whole and checked (a library that reads "nan" as 0 or wraps a huge index onto another vertex
// would hand the cutter a wrong mesh without a word), lines may be of any length, and faces of
// any number of corners are fanned completely.

#include "engine/mesh/obj_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <tuple>

#include "engine/core/atomic_file.h"
#include "engine/core/float_text.h"
#include "engine/mesh/mesh_file.h"
#include "engine/mesh/mesh_normals.h"

namespace engine {
namespace {

// Turns OBJ text into a mesh in one pass and a final step. ReadLine collects positions, texture
// coordinates and normals, while faces become triangles over distinct corners; Build then expands
// those corners into parallel vertex lists. The lists keep growing during Read, so one reader
// serves one file.
class ObjReader {
 public:
  explicit ObjReader(const std::string& path) : path_(path) {}

  std::shared_ptr<Mesh> Read(std::string_view text) {
    std::size_t start = 0;
    // Text that ends in a newline gives one more, empty line, which does nothing. Without a final
    // newline, end becomes the text size and the next start passes it, which ends the loop.
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      ++line_;
      ReadLine(text.substr(start, end - start));
      start = end + 1;
    }
    if (triangles_.empty()) throw MeshFileError(path_ + ": no mesh (no faces)");
    return Build();
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw MeshFileError(path_ + ":" + std::to_string(line_) + ": " + what);
  }

  // Cuts the next word off the front of `rest`; an empty result means the line is used up.
  // Carriage return counts as a blank, so files with CRLF line ends read the same.
  static std::string_view NextWord(std::string_view& rest) {
    std::size_t begin = rest.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) {
      rest = {};
      return {};
    }
    std::size_t end = rest.find_first_of(" \t\r", begin);
    if (end == std::string_view::npos) end = rest.size();
    std::string_view word = rest.substr(begin, end - begin);
    rest.remove_prefix(end);
    return word;
  }

  // `anyValue`: NaN and infinity are read too (normals: the repair replaces them).
  float Number(std::string_view& rest, const char* what, bool anyValue = false) const {
    const std::string_view word = NextWord(rest);
    float value = 0.0f;
    const auto [end, error] = FloatFromChars(word.data(), word.data() + word.size(), value);
    // The whole word has to be consumed, so "1.5x" fails just as a missing number does.
    const bool number = !word.empty() && end == word.data() + word.size() &&
                        (error == std::errc() || (anyValue && error == std::errc::result_out_of_range));
    if (!number || (!anyValue && !std::isfinite(value))) Fail(std::string(what) + " is not made of finite numbers");
    return value;
  }

  void ReadLine(std::string_view line) {
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::string_view rest = line;
    const std::string_view keyword = NextWord(rest);
    if (keyword == "v") {
      glm::vec3 p;
      for (int k = 0; k < 3; ++k) p[k] = Number(rest, "position");
      positions_.push_back(p);  // an optional w (or vertex colour) after x y z is ignored
    } else if (keyword == "vt") {
      glm::vec2 t;
      t.x = Number(rest, "texture coordinate");
      // Looks ahead on a copy, so that Number still finds the word in `rest`. A lone "vt 0.5"
      // gives (0.5, 0).
      std::string_view more = rest;
      t.y = NextWord(more).empty() ? 0.0f : Number(rest, "texture coordinate");
      uvs_.push_back(t);
    } else if (keyword == "vn") {
      glm::vec3 n;
      for (int k = 0; k < 3; ++k) n[k] = Number(rest, "normal", true);
      normals_.push_back(n);
    } else if (keyword == "f") {
      ReadFace(rest);
    }
    // Groups, objects, materials, smoothing groups, lines and points do not change the mesh.
  }

  // One index of a corner: 1-based, or negative counting back from the last element read.
  int Index(std::string_view text, std::size_t count, const char* what) const {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size()) Fail(std::string("a face's ") + what + " index '" + std::string(text) + "' is not a whole number");
    // On overflow from_chars still moves past all the digits, so a huge index passes the check
    // above and gets its own message here.
    if (error == std::errc::result_out_of_range) Fail(std::string("a face's ") + what + " index " + std::string(text) + " is too large");
    const long long size = static_cast<long long>(count);
    // `count` is what has been read so far, so a face can only use elements that stand before it.
    // With 10 positions, 3 resolves to 2 and -1 to 9, while 0, 11 and -11 are refused.
    const long long resolved = value < 0 ? size + value : value - 1;
    if (value == 0 || resolved < 0 || resolved >= size)
      Fail("face refers to " + std::string(what) + " " + std::string(text) + " of " + std::to_string(count));
    return static_cast<int>(resolved);
  }

  // Takes the forms "7", "7/2", "7//3" and "7/2/3" and returns the vertex for that combination. A
  // part left out is stored as -1, which Build reads as not given.
  int Corner(std::string_view word) {
    const std::size_t slash = word.find('/');
    const std::string_view p = word.substr(0, slash);
    std::string_view t, n;
    if (slash != std::string_view::npos) {
      const std::string_view after = word.substr(slash + 1);
      const std::size_t second = after.find('/');
      t = after.substr(0, second);
      if (second != std::string_view::npos) n = after.substr(second + 1);
    }
    const int position = Index(p, positions_.size(), "position");
    const int uv = t.empty() ? -1 : Index(t, uvs_.size(), "texture coordinate");
    const int normal = n.empty() ? -1 : Index(n, normals_.size(), "normal");
    // Corners share a vertex only if all three indices agree, because the mesh holds one normal
    // and one texture coordinate per vertex. A cube of 8 positions with three face normals at each
    // becomes 24 vertices.
    const auto key = std::make_tuple(position, uv, normal);
    const auto found = vertexOf_.find(key);
    if (found != vertexOf_.end()) return found->second;
    const int index = static_cast<int>(corners_.size());
    vertexOf_.emplace(key, index);
    corners_.push_back(key);
    return index;
  }

  void ReadFace(std::string_view rest) {
    int first = -1, previous = -1, count = 0;
    for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest), ++count) {
      const int corner = Corner(word);
      if (count == 0) {
        first = corner;
      } else if (count >= 2) {
        // Fans the face around its first corner: corners 0 1 2 3 4 give (0,1,2), (0,2,3) and
        // (0,3,4), keeping the file's winding.
        triangles_.insert(triangles_.end(), {first, previous, corner});
      }
      previous = corner;
    }
    if (count < 3) Fail("a face has fewer than 3 corners");
  }

  std::shared_ptr<Mesh> Build() const {
    const std::size_t count = corners_.size();
    std::vector<glm::vec3> positions(count), normals(count);
    std::vector<glm::vec2> uvs(count, glm::vec2(0.0f));
    bool allNormals = true;
    for (std::size_t i = 0; i < count; ++i) {
      const auto [p, t, n] = corners_[i];
      positions[i] = positions_[static_cast<std::size_t>(p)];
      if (t >= 0) uvs[i] = uvs_[static_cast<std::size_t>(t)];
      if (n >= 0)
        normals[i] = normals_[static_cast<std::size_t>(n)];
      else
        allNormals = false;
    }
    auto mesh = std::make_shared<Mesh>(std::filesystem::path(path_).filename().string());
    mesh->SetVertices(positions);
    mesh->SetUVs(uvs);
    // Has to follow SetVertices, which supplies the count the indices are checked against, and
    // precede the normals computed below, which are summed over these triangles.
    mesh->SetTriangles(triangles_);
    if (allNormals) {
      mesh->SetNormals(normals);
    } else {
      // Corners without a normal in the file get the smooth one; the file's own stay.
      mesh->RecalculateNormals();
      // Computed normals average only the triangles that use the same vertex, so corners split by
      // texture coordinate are smoothed separately.
      std::vector<glm::vec3> merged = mesh->normals();
      for (std::size_t i = 0; i < count; ++i)
        if (std::get<2>(corners_[i]) >= 0) merged[i] = normals[i];
      mesh->SetNormals(merged);
    }
    // Runs last because it needs positions, triangles and normals in place. It brings the file's
    // own normals to unit length and replaces zero or non-finite ones.
    RepairNormals(*mesh);
    return mesh;
  }

  // A reference, not a copy: the string passed to the constructor must outlive the reader.
  const std::string& path_;
  // Raised before each line is read, so messages from Fail count from 1.
  long line_ = 0;
  std::vector<glm::vec3> positions_, normals_;
  std::vector<glm::vec2> uvs_;
  // A corner's place in this list is its vertex index in the mesh, and `vertexOf_` maps the same
  // triples back to it. Both must grow together.
  std::vector<std::tuple<int, int, int>> corners_;
  std::map<std::tuple<int, int, int>, int> vertexOf_;
  std::vector<int> triangles_;
};

// Callers with a two-number format pass a dummy third value, which snprintf ignores. The buffer is
// ample: a float printed with %.9g takes at most 15 characters.
void AppendLine(std::string& out, const char* format, double a, double b, double c) {
  char line[128];
  const int length = std::snprintf(line, sizeof line, format, a, b, c);
  out.append(line, static_cast<std::size_t>(length));
}

}  // namespace

std::shared_ptr<Mesh> LoadObjMesh(const std::string& path) {
  // The text is a temporary that lives until the end of this statement, which covers the whole of
  // Read and its string views.
  return ObjReader(path).Read(ReadMeshFileText(path));
}

void SaveObjMesh(const Mesh& mesh, const std::string& path) {
  const std::size_t count = mesh.vertexCount();
  if (count == 0 || mesh.triangleCount() == 0) throw MeshFileError(path + ": the mesh to write has no triangles");
  // An attribute is written only when it has one entry per vertex, because the faces below use the
  // same index for all of them.
  const bool uvs = mesh.uv().size() == count, normals = mesh.normals().size() == count;
  std::string out = "# slicerun: " + std::to_string(count) + " vertices, " + std::to_string(mesh.triangleCount()) + " triangles\n";
  out.reserve(count * 96 + mesh.triangleCount() * 48);
  // Nine significant digits are enough for a float to read back as the same value.
  for (const auto& p : mesh.vertices()) AppendLine(out, "v %.9g %.9g %.9g\n", p.x, p.y, p.z);
  if (uvs)
    for (const auto& t : mesh.uv()) AppendLine(out, "vt %.9g %.9g\n", t.x, t.y, 0.0);
  if (normals)
    for (const auto& n : mesh.normals()) AppendLine(out, "vn %.9g %.9g %.9g\n", n.x, n.y, n.z);
  // Sub-meshes follow one another without a group line, so reading the file back gives a single
  // one.
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const std::vector<int>& triangles = mesh.GetTriangles(s);
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
      out += 'f';
      for (int k = 0; k < 3; ++k) {
        // OBJ counts from 1, so vertex 4 is written as 5. The corner then reads "5/5/5", "5/5"
        // without normals, "5//5" without texture coordinates, or plain "5".
        const std::string index = std::to_string(triangles[i + k] + 1);
        out += ' ' + index;
        if (uvs || normals) out += '/' + (uvs ? index : std::string()) + (normals ? '/' + index : std::string());
      }
      out += '\n';
    }
  }
  try {
    WriteFileAtomically(path, out);
  } catch (const FileWriteError& error) {
    throw MeshFileError(error.what());
  }
}

}  // namespace engine
