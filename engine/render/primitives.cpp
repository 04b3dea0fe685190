/*
 * Builds box, plane, cylinder and sphere meshes from formulas, and merges one mesh into another.
 * The shape functions add vertices to a MeshBuilder, join them by index arithmetic that relies on
 * the order they were added in, and finish with a name and a colour. Vertices are repeated where a
 * normal or a UV has to differ at the same point, as on box edges and along the seam of round
 * shapes. AppendMesh works on copies of the target's arrays and stores them back at the end.
 */
#include "engine/render/primitives.h"

#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/mesh/mesh_builder.h"

namespace engine {

std::shared_ptr<Mesh> CreateCubeMesh(const glm::vec3& size, const glm::vec4& color) {
  MeshBuilder b;
  const glm::vec3 half = size * 0.5f;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      const glm::vec3 n = axes[axis] * sign;
      const glm::vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
      int corner[4];
      int k = 0;
      // For size (2, 4, 6) the first corner of the +x face is (1, -1, -1) * (1, 2, 3) = (1, -2,
      // -3), with UV (0, 0).
      for (float du : {-1.0f, 1.0f})
        for (float dv : {-1.0f, 1.0f})
          corner[k++] = b.Add((n + u * du + v * dv) * half, n, glm::vec2(du * 0.5f + 0.5f, dv * 0.5f + 0.5f));
      // The corner order is the same for both signs, so seen from outside it runs opposite ways on
      // the two faces; only the normal passed along tells them apart.
      b.Triangle(corner[0], corner[1], corner[3], n);
      b.Triangle(corner[0], corner[3], corner[2], n);
    }
  }
  return b.Finish("Cube", color);
}

std::shared_ptr<Mesh> CreatePlaneMesh(const glm::vec2& size, int cells, const glm::vec4& color) {
  MeshBuilder b;
  // Zero cells would divide by zero in the UVs below.
  cells = std::max(cells, 1);
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      const glm::vec2 t(static_cast<float>(x) / cells, static_cast<float>(z) / cells);
      b.Add(glm::vec3((t.x - 0.5f) * size.x, 0.0f, (t.y - 0.5f) * size.y), glm::vec3(0, 1, 0), t);
    }
  const int row = cells + 1;
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      // Vertices lie row by row along x: with 2 cells a row has 3, so cell x = 1, z = 0 has a = 1
      // and the triangles (1, 4, 5) and (1, 5, 2).
      const int a = z * row + x;
      b.Triangle(a, a + row, a + row + 1, glm::vec3(0, 1, 0));
      b.Triangle(a, a + row + 1, a + 1, glm::vec3(0, 1, 0));
    }
  return b.Finish("Plane", color);
}

std::shared_ptr<Mesh> CreateCylinderMesh(float radius, float height, int segments, const glm::vec4& color) {
  MeshBuilder b;
  segments = std::max(segments, 3);
  const float half = height * 0.5f;
  // Runs one step past the circle: the last column repeats the first one's position with u = 1, so
  // the texture does not run backwards across the closing segment.
  for (int i = 0; i <= segments; ++i) {
    const float angle = glm::two_pi<float>() * i / segments;
    const glm::vec3 n(std::cos(angle), 0.0f, std::sin(angle));
    const float u = static_cast<float>(i) / segments;
    b.Add(n * radius + glm::vec3(0, -half, 0), n, glm::vec2(u, 0.0f));
    b.Add(n * radius + glm::vec3(0, half, 0), n, glm::vec2(u, 1.0f));
  }
  for (int i = 0; i < segments; ++i) {
    // Each column added its bottom vertex, then its top one, so a + 2 and a + 3 are the next
    // column's pair.
    const int a = i * 2;
    const glm::vec3 outward = (b.normals[a] + b.normals[a + 2]) * 0.5f;
    b.Triangle(a, a + 1, a + 3, outward);
    b.Triangle(a, a + 3, a + 2, outward);
  }
  for (float sign : {1.0f, -1.0f}) {
    const glm::vec3 n(0.0f, sign, 0.0f);
    const int center = b.Add(glm::vec3(0.0f, half * sign, 0.0f), n, glm::vec2(0.5f));
    const int first = static_cast<int>(b.positions.size());
    for (int i = 0; i < segments; ++i) {
      const float angle = glm::two_pi<float>() * i / segments;
      const glm::vec2 c(std::cos(angle), std::sin(angle));
      b.Add(glm::vec3(c.x * radius, half * sign, c.y * radius), n, c * 0.5f + 0.5f);
    }
    // The cap ring has no repeated vertex, so the modulo closes it: with 24 segments the last
    // triangle joins first + 23 to first.
    for (int i = 0; i < segments; ++i) b.Triangle(center, first + i, first + (i + 1) % segments, n);
  }
  return b.Finish("Cylinder", color);
}

std::shared_ptr<Mesh> CreateSphereMesh(float radius, int rings, int segments, const glm::vec4& color) {
  MeshBuilder b;
  // With a single ring both conditions below would fail and no triangle would be made.
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  for (int r = 0; r <= rings; ++r) {
    const float polar = glm::pi<float>() * r / rings;
    for (int s = 0; s <= segments; ++s) {
      const float azimuth = glm::two_pi<float>() * s / segments;
      const glm::vec3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
      b.Add(n * radius, n, glm::vec2(static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings));
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const int a = r * row + s;
      const glm::vec3 outward = b.normals[a] + b.normals[a + row + 1];
      // The first and last rows collapse to the poles, where one triangle of each cell would have
      // two corners at the same point; these two conditions leave it out.
      if (r > 0) b.Triangle(a, a + 1, a + row + 1, outward);
      if (r < rings - 1) b.Triangle(a, a + row + 1, a + row, outward);
    }
  return b.Finish("Sphere", color);
}

void AppendMesh(Mesh& into, const Mesh& part, const glm::mat4& placement) {
  const int offset = static_cast<int>(into.vertexCount());
  // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1),
  // normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the scaled tangent (2, -1, 0).
  // `placement` must be invertible.
  const glm::mat3 normalPlacement = glm::transpose(glm::inverse(glm::mat3(placement)));
  std::vector<glm::vec3> positions = into.vertices(), normals = into.normals();
  std::vector<glm::vec2> uvs = into.uv();
  std::vector<glm::vec4> colors = into.colors();
  const bool withColors = !colors.empty() || !part.colors().empty();
  if (withColors && colors.size() != positions.size()) colors.assign(positions.size(), glm::vec4(1.0f));
  // Missing entries are filled up first, so that the appended ones land at the index of their
  // vertex.
  normals.resize(positions.size(), glm::vec3(0, 1, 0));
  uvs.resize(positions.size(), glm::vec2(0.0f));
  for (std::size_t i = 0; i < part.vertexCount(); ++i) {
    positions.push_back(glm::vec3(placement * glm::vec4(part.vertices()[i], 1.0f)));
    normals.push_back(i < part.normals().size() ? glm::normalize(normalPlacement * part.normals()[i]) : glm::vec3(0, 1, 0));
    uvs.push_back(i < part.uv().size() ? part.uv()[i] : glm::vec2(0.0f));
    if (withColors) colors.push_back(i < part.colors().size() ? part.colors()[i] : glm::vec4(1.0f));
  }
  std::vector<int> triangles = into.GetTriangles(0);
  const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.0f;
  const auto& added = part.GetTriangles(0);
  for (std::size_t i = 0; i + 2 < added.size(); i += 3) {
    triangles.push_back(offset + added[i]);
    // A mirroring placement reverses the winding, so two corners swap: with offset 10, (0, 1, 2)
    // becomes (10, 12, 11).
    triangles.push_back(offset + added[mirrored ? i + 2 : i + 1]);
    triangles.push_back(offset + added[mirrored ? i + 1 : i + 2]);
  }
  // `into` is unchanged up to here, so `part` may be the same mesh. Triangles go last, once the
  // vertices they index are in place.
  into.SetVertices(positions);
  into.SetNormals(normals);
  into.SetUVs(uvs);
  if (withColors) into.SetColors(colors);
  into.SetTriangles(triangles, 0);
}

}  // namespace engine
