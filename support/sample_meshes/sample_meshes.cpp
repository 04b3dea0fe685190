/*
 * Generates closed test shapes by filling position, normal, texture coordinate and index lists,
 * which MakeMesh turns into an engine mesh. The box, cylinder and UV sphere emit vertices in a
 * fixed order and compute triangle indices from it, so changing a vertex loop means changing the
 * index arithmetic too. The icosphere instead starts from a fixed triangle list and refines it. No
 * state is shared between calls.
 */
#include "support/sample_meshes/sample_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace slicing::testing {

// The first three lists run in parallel: entry i of each describes vertex i, and tris refers to
// those positions.
engine::MeshPtr MakeMesh(const std::vector<glm::vec3>& v, const std::vector<glm::vec3>& n,
                         const std::vector<glm::vec2>& uv, const std::vector<int>& tris,
                         const char* name) {
  auto mesh = std::make_shared<engine::Mesh>(name);
  mesh->SetVertices(v);
  mesh->SetNormals(n);
  mesh->SetUVs(uv);
  mesh->SetTriangles(tris);
  return mesh;
}

engine::MeshPtr Box(glm::vec3 size, glm::vec3 centre) {
  std::vector<glm::vec3> v, n;
  std::vector<glm::vec2> uv;
  std::vector<int> t;
  const glm::vec3 h = size * 0.5f;
  // For each face: normal, and two in-face axes u, w with cross(u, w) == normal.
  const std::array<std::array<glm::vec3, 3>, 6> faces = {{
      {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)},
      {glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)},
      {glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)},
      {glm::vec3(0, -1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)},
      {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)},
      {glm::vec3(0, 0, -1), glm::vec3(0, 1, 0), glm::vec3(1, 0, 0)},
  }};
  for (const auto& f : faces) {
    const int base = static_cast<int>(v.size());
    const glm::vec3 c = f[0], u = f[1], w = f[2];
    const std::array<glm::vec2, 4> corners = {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)};
    for (const auto& k : corners) {
      // The bracket is a corner of the cube from -1 to 1, scaled per axis by the half size. For
      // size (2, 4, 6), the first corner of the +x face is (1, -1, -1) * (1, 2, 3) = (1, -2, -3).
      v.push_back(centre + (c + u * k.x + w * k.y) * h);
      n.push_back(c);
      uv.push_back((k + 1.0f) * 0.5f);
    }
    // Corners 0, 1, 2 step along u and then w, so the triangle faces cross(u, w), the outward
    // normal. Reordering the corners or swapping two axes would turn the face inwards.
    for (int i : {0, 1, 2, 0, 2, 3}) t.push_back(base + i);
  }
  return MakeMesh(v, n, uv, t, "box");
}

engine::MeshPtr Cylinder(int segments, float radius, float halfHeight) {
  std::vector<glm::vec3> v, n;
  std::vector<glm::vec2> uv;
  std::vector<int> t;
  const float pi = 3.14159265358979f;
  // The loop runs one step past the last segment: the extra column repeats the first position, up
  // to rounding, but has u = 1 instead of 0, so the texture does not run backwards across the last
  // segment.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.0f * pi * static_cast<float>(i) / static_cast<float>(segments);
    const glm::vec3 dir(std::cos(a), 0.0f, -std::sin(a));
    for (int k = 0; k < 2; ++k) {
      v.push_back(dir * radius + glm::vec3(0, k ? halfHeight : -halfHeight, 0));
      n.push_back(dir);
      uv.push_back({static_cast<float>(i) / static_cast<float>(segments), static_cast<float>(k)});
    }
  }
  for (int i = 0; i < segments; ++i) {
    // Column i holds its bottom vertex at 2i and its top one at 2i + 1, so i = 3 joins 6 and 7 to
    // 8 and 9.
    const int b0 = 2 * i, t0 = 2 * i + 1, b1 = 2 * i + 2, t1 = 2 * i + 3;
    for (int idx : {b0, b1, t1, b0, t1, t0}) t.push_back(idx);
  }
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap ? halfHeight : -halfHeight;
    const glm::vec3 normal(0, cap ? 1.0f : -1.0f, 0);
    // Each cap gets its own rim, because its normal differs from the side's. With 32 segments the
    // side takes 66 vertices, so the centres land at 66 and 100.
    const int centre = static_cast<int>(v.size());
    v.push_back({0, y, 0});
    n.push_back(normal);
    uv.push_back({0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
      const float a = 2.0f * pi * static_cast<float>(i) / static_cast<float>(segments);
      const glm::vec3 dir(std::cos(a), 0.0f, -std::sin(a));
      v.push_back(dir * radius + glm::vec3(0, y, 0));
      n.push_back(normal);
      uv.push_back({0.5f + 0.5f * dir.x, 0.5f + 0.5f * dir.z});
    }
    for (int i = 0; i < segments; ++i) {
      const int a = centre + 1 + i, b = centre + 2 + i;
      // The rim runs counterclockwise seen from above, so the bottom cap swaps a and b to face
      // down.
      if (cap) {
        for (int idx : {centre, a, b}) t.push_back(idx);
      } else {
        for (int idx : {centre, b, a}) t.push_back(idx);
      }
    }
  }
  return MakeMesh(v, n, uv, t, "cylinder");
}

engine::MeshPtr UvSphere(int segments, int rings, float radius) {
  std::vector<glm::vec3> v, n;
  std::vector<glm::vec2> uv;
  std::vector<int> t;
  const float pi = 3.14159265358979f;
  for (int r = 0; r <= rings; ++r) {
    const float polar = pi * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      const float azimuth = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
      const glm::vec3 dir(std::sin(polar) * std::cos(azimuth), std::cos(polar), -std::sin(polar) * std::sin(azimuth));
      v.push_back(dir * radius);
      n.push_back(dir);
      uv.push_back({static_cast<float>(s) / static_cast<float>(segments), 1.0f - static_cast<float>(r) / static_cast<float>(rings)});
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // With 32 segments a row is 33 long, so r = 2 and s = 5 give a = 71, b = 72, c = 104 and d =
      // 105.
      const int a = r * row + s, b = a + 1, c = a + row, d = c + 1;  // a, b on the upper ring
      // In the top band a and b coincide at the pole, and in the bottom band c and d do, so the
      // triangle using both is left out.
      if (r != 0) for (int idx : {a, c, b}) t.push_back(idx);
      if (r != rings - 1) for (int idx : {b, c, d}) t.push_back(idx);
    }
  }
  return MakeMesh(v, n, uv, t, "uvsphere");
}

engine::MeshPtr Icosphere(int levels, float radius) {
  const float phi = (1.0f + std::sqrt(5.0f)) * 0.5f;
  std::vector<glm::vec3> p = {{-1, phi, 0}, {1, phi, 0},  {-1, -phi, 0}, {1, -phi, 0}, {0, -1, phi}, {0, 1, phi},
                              {0, -1, -phi}, {0, 1, -phi}, {phi, 0, -1},  {phi, 0, 1},  {-phi, 0, -1}, {-phi, 0, 1}};
  for (auto& q : p) q = glm::normalize(q);
  std::vector<int> t = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6,
                        7, 1, 8, 3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7,
                        9, 8, 1};
  for (int level = 0; level < levels; ++level) {
    // Neighbouring triangles share an edge but walk it in opposite directions. The ordered key
    // makes both find the same midpoint, which keeps vertices shared and the surface closed.
    std::map<std::pair<int, int>, int> middle;
    auto mid = [&](int a, int b) {
      const auto key = std::minmax(a, b);
      auto it = middle.find(key);
      if (it != middle.end()) return it->second;
      // Normalising the sum puts the midpoint on the unit sphere, with no need to halve it first.
      p.push_back(glm::normalize(p[a] + p[b]));
      return middle[key] = static_cast<int>(p.size()) - 1;
    };
    std::vector<int> next;
    next.reserve(t.size() * 4);
    for (std::size_t i = 0; i < t.size(); i += 3) {
      const int a = t[i], b = t[i + 1], c = t[i + 2];
      const int ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
      // Three corner triangles and the middle one replace each triangle, all in its winding, so
      // the count grows fourfold per level.
      for (int idx : {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca}) next.push_back(idx);
    }
    t.swap(next);
  }
  // A fixed, generic turn (about 17 degrees around a skew axis).
  const glm::vec3 axis = glm::normalize(glm::vec3(0.3f, 0.8f, 0.5f));
  const float angle = 0.3f, c = std::cos(angle), s = std::sin(angle);
  std::vector<glm::vec3> v, n;
  std::vector<glm::vec2> uv;
  const float pi = 3.14159265358979f;
  for (const auto& q : p) {
    // Rodrigues' rotation formula; the axis is a unit vector, so r keeps unit length and serves as
    // the normal too.
    const glm::vec3 r = q * c + glm::cross(axis, q) * s + axis * glm::dot(axis, q) * (1.0f - c);
    v.push_back(r * radius);
    n.push_back(r);
    // The clamp keeps asin from returning NaN when rounding pushes r.y just past 1. Here v is 0 at
    // the top, the reverse of UvSphere.
    uv.push_back({0.5f + std::atan2(r.z, r.x) / (2.0f * pi), 0.5f - std::asin(std::fmax(-1.0f, std::fmin(1.0f, r.y))) / pi});
  }
  return MakeMesh(v, n, uv, t, "icosphere");
}

// The normal leans about 2.9 degrees from the x axis towards y.
glm::vec3 BenchNormal() { return glm::normalize(glm::vec3(1.0f, 0.05f, 0.0f)); }

}  // namespace slicing::testing
