/*
 * Splits one mesh by a plane and closes both halves. It sorts the vertices by side, walks the
 * triangles in source order while splitting the crossing ones, links the crossing segments head to
 * tail, reduces them to corners and covers those with cap triangles. Each step reads what earlier
 * ones appended, and the float area is a running sum, so the order of appends is part of the
 * result. A SliceError ends the work where it stands and comes back as text beside the partial
 * halves.
 */
#pragma once
// A slow, literal rendering of the cutter's rules (copies of the source lists, a hash map per
// result, one operation at a time), used as an oracle: the real cutter must produce the same bits.
// It shares only the vector rules (vector_rules.h) with the real one.

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/mesh/mesh.h"
#include "slicing/plane.h"
#include "slicing/slice_error.h"
#include "slicing/vector_rules.h"

namespace slicing::testing {

struct RefMesh {
  std::vector<glm::vec3> vertices, normals;
  std::vector<glm::vec2> uvs;
  std::vector<int> triangles;
  std::unordered_map<int, int> vMapping;
  float surfacearea = 0;

  float Area(std::size_t i) const {
    return TriangleArea(vertices[triangles[i]], vertices[triangles[i + 1]], vertices[triangles[i + 2]]);
  }
  // Reads the last three indices, so it has to follow the push of a triangle's third index
  // directly. Each float addition rounds, so another triangle order could change the sum's bits.
  void AddArea() { surfacearea += Area(triangles.size() - 3); }
  void AddPoint(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    triangles.push_back(static_cast<int>(vertices.size()));
    vertices.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
  }
};

// cut is false without an error when the plane misses the bounds or leaves one side without
// vertices; with an error, the halves keep what was added so far. pairs holds two points per
// crossing triangle.
struct RefResult {
  bool cut = false;
  std::optional<std::string> error;
  RefMesh pos, neg;
  std::vector<glm::vec3> pairs;
  int huh = 0;
};

inline RefResult ReferenceCut(const engine::Mesh& mesh, const Plane& plane) {
  RefResult out;
  const std::vector<glm::vec3> ogV = mesh.vertices();
  const glm::vec3 c = mesh.bounds().center, e = mesh.bounds().extents, n = plane.normal;
  // The centre's distance is compared with the reach of the bounds along the normal; the negated
  // test also sends NaN to the early return.
  if (!(std::abs(Dot(n, c) + plane.distance) <= e.x * std::abs(n.x) + e.y * std::abs(n.y) + e.z * std::abs(n.z)))
    return out;
  const std::vector<int> ogT = mesh.GetTriangles(0);
  const std::vector<glm::vec3> ogN = mesh.normals();
  const std::vector<glm::vec2> ogU = mesh.uv();
  RefMesh& pos = out.pos;
  RefMesh& neg = out.neg;
  for (int i = 0; i < static_cast<int>(ogV.size()); ++i) {
    RefMesh& m = Dot(n, ogV[i]) + plane.distance >= 0.0f ? pos : neg;
    m.vMapping[i] = static_cast<int>(m.vertices.size());
    m.vertices.push_back(ogV[i]);
    m.normals.push_back(ogN.at(i));
    m.uvs.push_back(ogU.at(i));
  }
  if (neg.vertices.empty() || pos.vertices.empty()) return out;

  auto intersect = [&](glm::vec3 first, glm::vec3 second, glm::vec2 uv1, glm::vec2 uv2) {
    const glm::vec3 dir = Normalize(second - first);
    const float len = Magnitude(second - first);
    const float w = Dot(n, dir);
    if (w == 0.0f) throw SliceError(kErrWrongDirection);
    const float s = (-Dot(n, first) - plane.distance) / w;
    // A start point on the plane gives s = 0 and fails here, as does NaN. From x = -1 to x = 1
    // with the plane at x = 0.25, s is 1.25, len 2 and r 0.625.
    if (!(s > 0.0f)) throw SliceError(kErrWrongDirection);
    if (s > len) throw SliceError(kErrOutsideLine);
    const float r = std::clamp(s / len, 0.0f, 1.0f);
    return std::pair<glm::vec3, glm::vec2>{first + dir * s, glm::vec2(uv1.x + (uv2.x - uv1.x) * r, uv1.y + (uv2.y - uv1.y) * r)};
  };
  auto sliced1 = [](RefMesh& m, int i1, glm::vec3 v2, glm::vec2 uv2, int i3) {
    const int m1 = m.vMapping.at(i1), m3 = m.vMapping.at(i3);
    const glm::vec3 normal = Normalize(Cross(v2 - m.vertices[m1], m.vertices[m3] - v2));
    m.triangles.push_back(m1);
    m.AddPoint(v2, normal, uv2);
    m.triangles.push_back(m3);
    m.AddArea();
  };
  auto sliced2 = [](RefMesh& m, int i1, glm::vec3 v2, glm::vec3 v3, glm::vec2 uv2, glm::vec2 uv3) {
    const int m1 = m.vMapping.at(i1);
    const glm::vec3 normal = Normalize(Cross(v2 - m.vertices[m1], v3 - v2));
    m.triangles.push_back(m1);
    m.AddPoint(v2, normal, uv2);
    m.AddPoint(v3, normal, uv3);
    m.AddArea();
  };

  try {
    for (std::size_t start = 0; start < ogT.size(); start += 3) {
      std::array<int, 3> t;
      std::array<glm::vec3, 3> v;
      std::array<glm::vec2, 3> u;
      std::array<bool, 3> p;
      for (int k = 0; k < 3; ++k) {
        t[k] = ogT.at(start + k);
        v[k] = ogV.at(t[k]);
        u[k] = ogU.at(t[k]);
        p[k] = pos.vMapping.count(t[k]) > 0;
      }
      if (p[0] == p[1] && p[1] == p[2]) {
        RefMesh& m = p[0] ? pos : neg;
        for (int k = 0; k < 3; ++k) m.triangles.push_back(m.vMapping.at(t[k]));
        m.AddArea();
        continue;
      }
      // Sides + - + give 1, + - - give 0 and + + - give 2. For L = 0 the corner before it is P = 2
      // and the one after it N = 1.
      const int L = p[0] != p[1] ? (p[0] == p[2] ? 1 : 0) : 2;
      const int P = (L + 2) % 3, N = (L + 1) % 3;
      // Both crossings are computed before anything is appended, so a throw leaves no part of this
      // triangle in either half.
      const auto [xp, uvp] = intersect(v[L], v[P], u[L], u[P]);
      const auto [xn, uvn] = intersect(v[L], v[N], u[L], u[N]);
      RefMesh& lone = p[L] ? pos : neg;
      RefMesh& other = p[L] ? neg : pos;
      sliced2(lone, t[L], xn, xp, uvn, uvp);
      sliced1(other, t[P], xp, uvp, t[N]);
      sliced2(other, t[N], xp, xn, uvp, uvn);
      // Pieces too small for a flat normal take the source triangle's.
      for (RefMesh* m : {&lone, &other}) {
        const std::size_t added = m == &lone ? 2 : 3;
        for (std::size_t k = m->normals.size() - added; k < m->normals.size(); ++k)
          if (!IsUnitNormal(m->normals[k])) m->normals[k] = RimFallbackNormal(v[0], v[1], v[2], n);
      }
      // The segment runs the way the negative half's rim edge does, whichever side holds the lone
      // corner, so with consistent winding one segment's end is the next one's start.
      if (p[L]) {
        out.pairs.push_back(xp);
        out.pairs.push_back(xn);
      } else {
        out.pairs.push_back(xn);
        out.pairs.push_back(xp);
      }
    }
    if (out.pairs.empty()) throw SliceError(kErrNoPairs);

    // Chain order.
    std::vector<glm::vec3>& pr = out.pairs;
    const int count = static_cast<int>(pr.size());
    // Segments move whole, two points at a time. For a-b, b-c, c-a the walk reaches i = 2, finds
    // the end a equal to the start and sets s = i = 6, which ends the loop; with segments left, a
    // new outline would start there.
    for (int s = 0, i = 0;;) {
      for (int j = i + 2; j < count; j += 2) {
        if (SamePoint(pr[j], pr[i + 1])) {
          if (i + 2 != j) {
            std::swap(pr[i + 2], pr[j]);
            std::swap(pr[i + 3], pr[j + 1]);
          }
          break;
        }
      }
      if (!(i + 3 < count)) {
        ++out.huh;
        break;
      }
      if (SamePoint(pr[i + 3], pr[s])) {
        s = i + 4;
        i = s;
      } else {
        i += 2;
      }
      if (!(i < count)) break;
    }
    // Corners, with the literal arccosine.
    std::vector<glm::vec3> face;
    for (int i = 0; i < count; i += 2) {
      const glm::vec3 e1 = Normalize(pr[i + 1] - pr[i]);
      const glm::vec3 e2 = i == count - 2 ? Normalize(pr[1] - pr[0]) : Normalize(pr[i + 3] - pr[i + 2]);
      if (Angle(e1, e2) > 1e-6f) face.push_back(pr[i + 1]);
    }
    if (face.size() < 2) throw SliceError(kErrTooFewCorners);
    auto cap = [](RefMesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 facing) {
      glm::vec3 normal = Normalize(Cross(b - a, c - b));
      if (!IsUnitNormal(normal)) normal = facing;
      m.AddPoint(a, normal, glm::vec2(0));
      m.AddPoint(b, normal, glm::vec2(0));
      m.AddPoint(c, normal, glm::vec2(0));
      m.AddArea();
    };
    // Takes corners from both ends in turn: five corners give (4,0,1), (4,1,3) and (3,1,2), then
    // nw meets fwd. Two corners give no triangle.
    int fwd = 0, bwd = static_cast<int>(face.size()) - 1, nw = 1;
    bool front = true;
    while (nw != fwd && nw != bwd) {
      cap(pos, face[bwd], face[fwd], face[nw], -n);
      cap(neg, face[bwd], face[nw], face[fwd], n);
      if (front) fwd = nw; else bwd = nw;
      front = !front;
      nw = front ? fwd + 1 : bwd - 1;
    }
    out.cut = true;
  } catch (const SliceError& error) {
    out.error = error.what();
  }
  return out;
}

}  // namespace slicing::testing
