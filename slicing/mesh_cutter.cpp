#include "slicing/mesh_cutter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "slicing/slice_error.h"
#include "slicing/vector_rules.h"

// How the cut is made fast while computing exactly what the rules say, float for float:
// - vertices are classified four distances at a time; four on one side (the usual case) are
//   copied there as whole blocks, others one by one through a table of the two destinations (no
//   branch on the side);
// - whole triangles (nearly all) run in a tight loop that only numbers and measures them;
// - crossing triangles get their indices at once and their geometry afterwards, four at a time
//   (the same float operations per lane as the scalar rules), written straight into room made
//   beforehand; the areas are summed at the end in the order the triangles were added;
// - the chain ordering compares four start points at once.
// tests/slicing/property_test.cpp checks the results bit for bit against a literal rendering.

namespace slicing {

MeshCutter::MeshCutter(int initialArraySize)
    : positiveMesh_(initialArraySize), negativeMesh_(initialArraySize) {
  const auto size = static_cast<std::size_t>(initialArraySize > 0 ? initialArraySize : 0);
  addedPairs_.reserve(size);
  corners_.reserve(size);
  crossings_.reserve(size);
  code_.reserve(size);
  posAreas_.reserve(size);
  negAreas_.reserve(size);
  reorderScratch_.x.reserve(size);
  reorderScratch_.y.reserve(size);
  reorderScratch_.z.reserve(size);
}

bool MeshCutter::SliceMesh(const engine::Mesh& mesh, const Plane& slice) {
  return SliceMesh(SourceMesh::Of(mesh), slice);
}

void MeshCutter::ReleaseSource() {
  ogVertices_ = {};
  ogTriangles_ = {};
  ogNormals_ = {};
  ogUvs_ = {};
}

bool MeshCutter::SliceMesh(const SourceMesh& mesh, const Plane& slice) {
  // 1. Positions first, so that GetFirstVertex answers whatever happens next.
  ogVertices_ = mesh.vertices;
  hasFirstVertex_ = !mesh.vertices.empty();
  if (hasFirstVertex_) firstVertex_ = mesh.vertices[0];
  struct Release {
    MeshCutter* cutter;
    ~Release() { cutter->ReleaseSource(); }
  } release{this};

  // 2. A plane that misses the box costs only the position read.
  if (!Intersections::BoundPlaneIntersect(mesh.bounds, slice)) return false;

  // 3, 4.
  planeNormal_ = slice.normal;
  ogTriangles_ = mesh.triangles;
  ogNormals_ = mesh.normals;
  ogUvs_ = mesh.uvs;
  positiveMesh_.Clear();
  negativeMesh_.Clear();
  addedPairs_.clear();

  // 5, 6.
  ClassifyVertices(slice);
  if (negativeMesh_.vertices.empty()) return false;
  if (positiveMesh_.vertices.empty()) return false;

  // 7, 8.
  CutTriangles(slice);
  if (addedPairs_.empty()) throw SliceError(kErrNoPairs);
  FillBoundaryFace(addedPairs_);
  return true;
}

void MeshCutter::ClassifyVertices(const Plane& slice) {
  const std::size_t count = ogVertices_.size();
  const std::size_t usable = std::min({count, ogNormals_.size(), ogUvs_.size()});
  TempMesh& pos = positiveMesh_;
  TempMesh& neg = negativeMesh_;
  for (TempMesh* m : {&pos, &neg}) {  // one spare slot for the 16-byte copies
    m->vertices.reserve(count + 1);
    m->normals.reserve(count + 1);
    m->uvs.reserve(count + 1);
  }
  std::int32_t* const posMap = pos.vMapping.PrepareDense(count);
  std::int32_t* const negMap = neg.vMapping.PrepareDense(count);

  glm::vec3* const vOut[2] = {neg.vertices.data(), pos.vertices.data()};
  glm::vec3* const nOut[2] = {neg.normals.data(), pos.normals.data()};
  glm::vec2* const uOut[2] = {neg.uvs.data(), pos.uvs.data()};
  const glm::vec3* const positions = ogVertices_.data();
  const glm::vec3* const normals = ogNormals_.data();
  const glm::vec2* const uvs = ogUvs_.data();
  const float nx = slice.normal.x, ny = slice.normal.y, nz = slice.normal.z, d = slice.distance;

  // code_[i]: the new index of vertex i, as is on the positive side and complemented (negative) on
  // the negative side, so that the triangle loop reads one map.
  std::int32_t* const code = code_.PrepareDense(count);
  std::int32_t positives = 0, negatives = 0;
  // Copies vertex i to `side` (all ones: positive) with its index there.
  auto place = [&](std::size_t i, std::int32_t side) {
    const std::int32_t index = negatives ^ ((positives ^ negatives) & side);
    posMap[i] = index | ~side;
    negMap[i] = index | side;
    code[i] = index ^ ~side;
    const int s = side & 1;
    const auto at = static_cast<std::size_t>(index);
#if defined(__SSE2__)
    // 16-byte copies of a position and a normal: the float after each lands in the next slot
    // (written later) or in the spare slot reserved at the end.
    _mm_storeu_ps(&vOut[s][at].x, _mm_loadu_ps(&positions[i].x));
    _mm_storeu_ps(&nOut[s][at].x, _mm_loadu_ps(&normals[i].x));
#else
    vOut[s][at] = positions[i];
    nOut[s][at] = normals[i];
#endif
    uOut[s][at] = uvs[i];
    positives -= side;
    negatives += 1 + side;
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  // Four distances at a time (the same operations per lane). A 16-byte read of a position or
  // normal reaches into the next one, so the last vertex is left to the scalar loop.
  const __m128 vnx = _mm_set1_ps(nx), vny = _mm_set1_ps(ny), vnz = _mm_set1_ps(nz), vd = _mm_set1_ps(d);
  const __m128 zero = _mm_setzero_ps();
  for (; i + 4 < usable; i += 4) {
    const float* f = &positions[i].x;
    const __m128 a = _mm_loadu_ps(f), b = _mm_loadu_ps(f + 4), c = _mm_loadu_ps(f + 8);
    // a = x0 y0 z0 x1, b = y1 z1 x2 y2, c = z2 x3 y3 z3
    const __m128 x = _mm_shuffle_ps(a, _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 3, 0));
    const __m128 y = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1)),
                                    _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 z = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2)),
                                    _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0)), _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 distance =
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(vnx, x), _mm_mul_ps(vny, y)), _mm_mul_ps(vnz, z)), vd);
    const int mask = _mm_movemask_ps(_mm_cmpge_ps(distance, zero));  // NaN compares false: negative
    if (mask == 0 || mask == 0xF) [[likely]] {
      // All four on one side (meshes are spatially coherent): they land one after another there,
      // so positions, normals and texture coordinates go as whole 48-, 48- and 32-byte blocks.
      const std::int32_t side = -(mask & 1);
      const int s = mask & 1;
      const std::int32_t index = s ? positives : negatives;
      float* const v = &vOut[s][index].x;
      _mm_storeu_ps(v, a);
      _mm_storeu_ps(v + 4, b);
      _mm_storeu_ps(v + 8, c);
      const float* const nf = &normals[i].x;
      float* const n = &nOut[s][index].x;
      _mm_storeu_ps(n, _mm_loadu_ps(nf));
      _mm_storeu_ps(n + 4, _mm_loadu_ps(nf + 4));
      _mm_storeu_ps(n + 8, _mm_loadu_ps(nf + 8));
      const float* const uf = &uvs[i].x;
      float* const u = &uOut[s][index].x;
      _mm_storeu_ps(u, _mm_loadu_ps(uf));
      _mm_storeu_ps(u + 4, _mm_loadu_ps(uf + 4));
      const __m128i indices = _mm_add_epi32(_mm_set1_epi32(index), _mm_setr_epi32(0, 1, 2, 3));
      const __m128i sideMask = _mm_set1_epi32(side);
      const __m128i notSide = _mm_set1_epi32(~side);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(posMap + i), _mm_or_si128(indices, notSide));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(negMap + i), _mm_or_si128(indices, sideMask));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(code + i), _mm_xor_si128(indices, notSide));
      positives -= 4 * side;
      negatives += 4 * (1 + side);
      continue;
    }
    place(i, -(mask & 1));
    place(i + 1, -((mask >> 1) & 1));
    place(i + 2, -((mask >> 2) & 1));
    place(i + 3, -((mask >> 3) & 1));
  }
#endif
  for (; i < usable; ++i) {
    const glm::vec3 p = positions[i];
    // All ones on the positive side (NaN counts as negative).
    const std::int32_t side = -static_cast<std::int32_t>((nx * p.x + ny * p.y + nz * p.z + d) >= 0.0f);
    const std::int32_t index = negatives ^ ((positives ^ negatives) & side);
    posMap[i] = index | ~side;
    negMap[i] = index | side;
    code[i] = index ^ ~side;
    const int s = side & 1;
    vOut[s][index] = p;
    nOut[s][index] = normals[i];
    uOut[s][index] = uvs[i];
    positives -= side;
    negatives += 1 + side;
  }
  for (std::size_t i = usable; i < count; ++i) posMap[i] = negMap[i] = code[i] = VertexMap::kNone;
  const auto commit = [](TempMesh& m, std::int32_t n) {
    m.vertices.CommitSize(static_cast<std::size_t>(n));
    m.normals.CommitSize(static_cast<std::size_t>(n));
    m.uvs.CommitSize(static_cast<std::size_t>(n));
  };
  commit(pos, positives);
  commit(neg, negatives);
  if (usable < count) {
    // The source lacks a normal or texture coordinate for this vertex: copying it fails there.
    TempMesh& side = slice.GetDistanceToPoint(positions[usable]) >= 0.0f ? pos : neg;
    side.AddVertex(ogVertices_, ogNormals_, ogUvs_, static_cast<int>(usable));
  }
}

namespace {

struct EdgeCrossing {
  float x, y, z, u, v;
};

// Intersections::Intersect on plain values; returns the error message or nullptr.
inline const char* CrossEdge(float nx, float ny, float nz, float d, const glm::vec3& first, const glm::vec3& second,
                             const glm::vec2& uv1, const glm::vec2& uv2, EdgeCrossing& out) {
  const float ex = second.x - first.x, ey = second.y - first.y, ez = second.z - first.z;
  const float len = std::sqrt(ex * ex + ey * ey + ez * ez);
  float dx = 0.0f, dy = 0.0f, dz = 0.0f;
  if (len > 1e-5f) {
    dx = ex / len;
    dy = ey / len;
    dz = ez / len;
  }
  const float w = nx * dx + ny * dy + nz * dz;
  if (w == 0.0f) return kErrWrongDirection;
  const float s = (-(nx * first.x + ny * first.y + nz * first.z) - d) / w;
  if (!(s > 0.0f)) return kErrWrongDirection;
  if (s > len) return kErrOutsideLine;
  out.x = first.x + dx * s;
  out.y = first.y + dy * s;
  out.z = first.z + dz * s;
  const float r = std::clamp(s / len, 0.0f, 1.0f);
  out.u = uv1.x + (uv2.x - uv1.x) * r;
  out.v = uv1.y + (uv2.y - uv1.y) * r;
  return nullptr;
}

inline glm::vec3 FlatNormal(const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3) {
  // Normalize(Cross(p2 - p1, p3 - p2))
  return Normalize(Cross(glm::vec3(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z), glm::vec3(p3.x - p2.x, p3.y - p2.y, p3.z - p2.z)));
}

// Appends vertices to a result whose room was made beforehand.
struct VertexWriter {
  glm::vec3* v;
  glm::vec3* n;
  glm::vec2* uv;
  std::int32_t count;
  std::int32_t Add(const glm::vec3& p, const glm::vec3& normal, const glm::vec2& t) {
    v[count] = p;
    n[count] = normal;
    uv[count] = t;
    return count++;
  }
};

inline VertexWriter WriterFor(TempMesh& m, std::size_t extra) {
  const std::size_t size = m.vertices.size();
  m.vertices.reserve(size + extra);
  m.normals.reserve(size + extra);
  m.uvs.reserve(size + extra);
  return {m.vertices.data(), m.normals.data(), m.uvs.data(), static_cast<std::int32_t>(size)};
}

void CommitVertices(TempMesh& m, std::size_t n) {
  m.vertices.CommitSize(n);
  m.normals.CommitSize(n);
  m.uvs.CommitSize(n);
}

void Commit(TempMesh& m, const VertexWriter& w) { CommitVertices(m, static_cast<std::size_t>(w.count)); }

// Makes room in `list` for `size + extra` values, returning its (possibly moved) storage.
template <typename T>
T* Room(PodList<T>& list, std::size_t size, std::size_t extra) {
  if (size + extra > list.capacity()) {
    list.CommitSize(size);
    list.reserve(size + extra);
  }
  return list.data();
}

}  // namespace

namespace {

// The state of the index pass over whole triangles.
struct IndexRun {
  const int* tris;
  const glm::vec3* positions;
  const std::int32_t* code;  // new index on the positive side, complemented on the negative side
  std::int32_t* posOut;
  std::int32_t* negOut;
  float* posAreaOut;
  float* negAreaOut;
  std::size_t posTriangles, negTriangles;  // triangles (not indices) in each list
  std::size_t capacity;                    // room, in triangles, of the smaller of the lists
  MeshCutter::Crossing* crossOut;
  std::size_t crossings, crossCapacity;
  std::uint32_t vertexCount;
  std::int32_t posVertices, negVertices;  // vertex counts of the results, with the crossings' new ones
};

// The index pass over triangles from k on. A whole triangle gets its indices through the map of
// its side and its area into its side's sequence (slot = triangle number, since every triangle of
// a result has one area); a crossing triangle gets the indices of its three triangles (one on the
// lone corner's side, two on the other; its new vertices numbered by the running vertex counts)
// and is recorded with its vertex and area slots, its geometry to be filled in afterwards. Returns at the end,
// at a broken index, or where the lists or the crossing list need more room. Source meshes are
// spatially coherent, so the side branch is well predicted.
[[gnu::noinline]] std::size_t RunTriangles(IndexRun& run, std::size_t k, std::size_t end) {
  const int* const tris = run.tris;
  const int* t = tris + 3 * k;
  const int* const tEnd = tris + 3 * end;
  const glm::vec3* const P = run.positions;
  const std::int32_t* const code = run.code;
  std::int32_t* const posOut = run.posOut;
  std::int32_t* const negOut = run.negOut;
  float* const posAreaOut = run.posAreaOut;
  float* const negAreaOut = run.negAreaOut;
  std::size_t posN = run.posTriangles, negN = run.negTriangles;
  std::size_t crossings = run.crossings;
  std::int32_t posVertices = run.posVertices, negVertices = run.negVertices;
  const std::uint32_t vertexCount = run.vertexCount;
#if defined(__SSE2__)
  // 16-byte loads of a position read one float past it: the last vertex takes the scalar path.
  const std::uint32_t vectorLimit = vertexCount - 1;
#endif
  for (; t != tEnd; t += 3) {
    const auto t0 = static_cast<std::uint32_t>(t[0]), t1 = static_cast<std::uint32_t>(t[1]),
               t2 = static_cast<std::uint32_t>(t[2]);
    const std::uint32_t top = std::max(t0, std::max(t1, t2));
#if defined(__SSE2__)
    if (top >= vectorLimit) [[unlikely]] {
      if (top >= vertexCount) break;
    }
#else
    if (top >= vertexCount) [[unlikely]] break;
#endif
    const std::int32_t c0 = code[t0], c1 = code[t1], c2 = code[t2];
    const std::int32_t all = c0 & c1 & c2, any = c0 | c1 | c2;
    if ((all ^ any) < 0) [[unlikely]] {
      // Corners on both sides: one positive corner makes it the lone one.
      const bool lonePositive = (c0 < 0) + (c1 < 0) + (c2 < 0) == 2;
      // Room for two more triangles on either side and one for each source triangle after this one,
      // counted in indices: 3·(max + 2) + 3·remaining with 3·remaining = (tEnd - t) - 3.
      const auto indicesLeft = static_cast<std::size_t>(tEnd - t);
      if (crossings == run.crossCapacity || 3 * std::max(posN, negN) + 3 + indicesLeft > 3 * run.capacity) break;
      MeshCutter::Crossing& c = run.crossOut[crossings++];
      c.firstIndex = static_cast<std::uint32_t>(t - tris);
      // The lone corner L is the one whose side the other two do not share; P comes before it and N
      // after it in the winding.
      const bool s0 = c0 < 0, s1 = c1 < 0, s2 = c2 < 0;
      const int lone = 2 * (s0 == s1) + ((s0 != s1) & (s0 == s2));
      static constexpr int kBefore[3] = {2, 0, 1}, kAfter[3] = {1, 2, 0};
      const int tL = t[lone], tP = t[kBefore[lone]], tN = t[kAfter[lone]];
      c.corner[0] = tL;
      c.corner[1] = tP;
      c.corner[2] = tN;
      c.lonePositive = lonePositive;
      // Indices: (L, Xn, Xp) on the lone side, (P, Xp, N) and (N, Xp, Xn) on the other, in the
      // source winding. A code is the new index on the positive side; its complement undoes the
      // negative side's.
      const std::int32_t flip = lonePositive ? 0 : -1;
      const std::size_t loneN = lonePositive ? posN : negN, otherN = lonePositive ? negN : posN;
      std::int32_t* const l = (lonePositive ? posOut : negOut) + 3 * loneN;
      std::int32_t* const o = (lonePositive ? negOut : posOut) + 3 * otherN;
      const std::int32_t loneVertex = lonePositive ? posVertices : negVertices;
      const std::int32_t otherVertex = lonePositive ? negVertices : posVertices;
      c.loneVertex = loneVertex;
      c.otherVertex = otherVertex;
      c.loneArea = static_cast<std::uint32_t>(loneN);
      c.otherArea = static_cast<std::uint32_t>(otherN);
      l[0] = code[tL] ^ flip;
      l[1] = loneVertex;
      l[2] = loneVertex + 1;
      const std::int32_t mN = code[tN] ^ ~flip;
      o[0] = code[tP] ^ ~flip;
      o[1] = otherVertex;
      o[2] = mN;
      o[3] = mN;
      o[4] = otherVertex + 1;
      o[5] = otherVertex + 2;
      posVertices += lonePositive ? 2 : 3;
      negVertices += lonePositive ? 3 : 2;
      posN += lonePositive ? 1 : 2;
      negN += lonePositive ? 2 : 1;
      continue;
    }
    float area;
#if defined(__SSE2__)
    if (top < vectorLimit) [[likely]] {
      // TriangleArea with the three coordinates in one register, the same products and
      // differences per lane: with a = C - A and b = B - A, u = a·b.yzx - a.yzx·b holds the cross
      // product's (z, x, y) components, and |cross|² = (x² + y²) + z².
      const __m128 A = _mm_loadu_ps(&P[t0].x), B = _mm_loadu_ps(&P[t1].x), C = _mm_loadu_ps(&P[t2].x);
      const __m128 a = _mm_sub_ps(C, A), b = _mm_sub_ps(B, A);
      const __m128 u = _mm_sub_ps(_mm_mul_ps(a, _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1))),
                                  _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1)), b));
      const __m128 uu = _mm_mul_ps(u, u);  // (z², x², y², -)
      const __m128 c2v = _mm_add_ss(_mm_add_ss(_mm_shuffle_ps(uu, uu, _MM_SHUFFLE(1, 1, 1, 1)), _mm_movehl_ps(uu, uu)), uu);
      const float sq = _mm_cvtss_f32(c2v);
      area = sq < 1e-29f ? TriangleArea(P[t0], P[t1], P[t2]) : 0.5f * _mm_cvtss_f32(_mm_sqrt_ss(c2v));
    } else {
      area = TriangleArea(P[t0], P[t1], P[t2]);
    }
#else
    area = TriangleArea(P[t0], P[t1], P[t2]);
#endif
    if (all >= 0) {
      std::int32_t* o = posOut + 3 * posN;
      o[0] = c0, o[1] = c1, o[2] = c2;
      posAreaOut[posN++] = area;
    } else {
      std::int32_t* o = negOut + 3 * negN;
      o[0] = ~c0, o[1] = ~c1, o[2] = ~c2;
      negAreaOut[negN++] = area;
    }
  }
  run.posTriangles = posN;
  run.negTriangles = negN;
  run.crossings = crossings;
  run.posVertices = posVertices;
  run.negVertices = negVertices;
  return static_cast<std::size_t>(t - tris) / 3;
}

}  // namespace

// The triangle loop, in three passes that together do what TrianglePlaneIntersect does for each
// source triangle in order:
// 1. indices: whole triangles go through the maps into their side's list; a crossing triangle
//    gets its three triangles' indices (its new vertices numbered by the running vertex counts)
//    and is recorded with its slots;
// 2. geometry: the recorded crossings are computed four at a time, independent of each other;
// 3. areas: each result's triangle areas, kept in the order the triangles were added, are summed
//    in that order.
void MeshCutter::CutTriangles(const Plane& slice) {
  TempMesh& pos = positiveMesh_;
  TempMesh& neg = negativeMesh_;
  const int* const tris = ogTriangles_.data();
  const std::size_t indexCount = ogTriangles_.size();
  const std::size_t triangleCount = indexCount / 3;
  const auto vertexCount = static_cast<std::uint32_t>(ogVertices_.size());
  const std::int32_t* const code = code_.data();

  crossings_.clear();
  IndexRun run{};
  run.tris = tris;
  run.positions = ogVertices_.data();
  run.code = code;
  run.vertexCount = vertexCount;
  run.posVertices = static_cast<std::int32_t>(pos.vertices.size());
  run.negVertices = static_cast<std::int32_t>(neg.vertices.size());
  // Room: one triangle per remaining source triangle on each side; crossings check for more.
  auto makeRoom = [&](std::size_t triangles, std::size_t crossings) {
    const std::size_t posN = run.posTriangles, negN = run.negTriangles;
    run.posOut = Room(pos.triangles, 3 * posN, 3 * triangles);
    run.negOut = Room(neg.triangles, 3 * negN, 3 * triangles);
    run.posAreaOut = Room(posAreas_, posN, triangles);
    run.negAreaOut = Room(negAreas_, negN, triangles);
    run.capacity = std::min({pos.triangles.capacity() / 3, neg.triangles.capacity() / 3, posAreas_.capacity(),
                             negAreas_.capacity()});
    run.crossOut = Room(crossings_, run.crossings, crossings);
    run.crossCapacity = crossings_.capacity();
  };
  makeRoom(triangleCount, 64);
  std::size_t k = 0;
  bool broken = false;
  while (true) {
    k = RunTriangles(run, k, triangleCount);
    if (k == triangleCount) break;
    const int* t = tris + 3 * k;
    if (!((static_cast<std::uint32_t>(t[0]) < vertexCount) & (static_cast<std::uint32_t>(t[1]) < vertexCount) &
          (static_cast<std::uint32_t>(t[2]) < vertexCount))) {
      broken = true;
      break;
    }
    // A crossing found no room: grow (by half at least) and take it again.
    const std::size_t remaining = triangleCount - k;
    const std::size_t gap = std::max(run.posTriangles, run.negTriangles) - std::min(run.posTriangles, run.negTriangles);
    makeRoom(gap + 2 + remaining, 1 + run.crossings / 2);
  }
  const std::size_t posN = run.posTriangles, negN = run.negTriangles, count = run.crossings;
  crossings_.CommitSize(count);
  pos.triangles.CommitSize(3 * posN);
  neg.triangles.CommitSize(3 * negN);
  posAreas_.CommitSize(posN);
  negAreas_.CommitSize(negN);

  std::size_t failed = 0;
  const char* error = nullptr;
  const auto posNew = static_cast<std::size_t>(run.posVertices) - pos.vertices.size();
  const auto negNew = static_cast<std::size_t>(run.negVertices) - neg.vertices.size();
  if (!SplitCrossings(slice, count, posNew, negNew, failed, error)) {
    Truncate(failed);
    throw SliceError(error);
  }
  SumAreas(posN, negN);

  if (broken || indexCount % 3 != 0) {
    // A broken index or a trailing partial triangle: reading it fails as indexing past the list
    // does, with the triangles before it in place.
    intersect_.TrianglePlaneIntersect(ogVertices_, ogUvs_, ogTriangles_, static_cast<int>(3 * k), slice, pos, neg,
                                      intersectPair_);
    throw std::out_of_range("Index was outside the bounds of the array");  // not reached
  }
}

#if defined(__SSE2__)
namespace {

// Four lanes of the scalar rules above, operation for operation.
struct V4 {
  __m128 x, y, z;
};
inline V4 Sub(const V4& a, const V4& b) { return {_mm_sub_ps(a.x, b.x), _mm_sub_ps(a.y, b.y), _mm_sub_ps(a.z, b.z)}; }
inline __m128 SqrMag(const V4& a) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, a.x), _mm_mul_ps(a.y, a.y)), _mm_mul_ps(a.z, a.z));
}
inline V4 CrossV(const V4& a, const V4& b) {
  return {_mm_sub_ps(_mm_mul_ps(a.y, b.z), _mm_mul_ps(a.z, b.y)), _mm_sub_ps(_mm_mul_ps(a.z, b.x), _mm_mul_ps(a.x, b.z)),
          _mm_sub_ps(_mm_mul_ps(a.x, b.y), _mm_mul_ps(a.y, b.x))};
}
// v / |v| where |v| > 1e-5, else 0.
// `unusable` gets the lanes left zero (or, for an infinite length, NaN): too small for a normal.
inline V4 NormalizeV(const V4& v, int& unusable) {
  const __m128 len = _mm_sqrt_ps(SqrMag(v));
  const __m128 keep = _mm_cmpgt_ps(len, _mm_set1_ps(1e-5f));
  // An infinite length passes `keep` and gives NaN: such lanes are taken by testing len < 3.4e38 too.
  unusable |= _mm_movemask_ps(_mm_andnot_ps(_mm_and_ps(keep, _mm_cmplt_ps(len, _mm_set1_ps(3.4e38f))), _mm_set1_ps(-0.0f)));
  return {_mm_and_ps(keep, _mm_div_ps(v.x, len)), _mm_and_ps(keep, _mm_div_ps(v.y, len)),
          _mm_and_ps(keep, _mm_div_ps(v.z, len))};
}
inline V4 FlatNormalV(const V4& p1, const V4& p2, const V4& p3, int& unusable) {
  return NormalizeV(CrossV(Sub(p2, p1), Sub(p3, p2)), unusable);
}
// 0.5·|cross(C - A, B - A)|; `tiny` gets the lanes that need the degenerate guard.
inline __m128 AreaV(const V4& A, const V4& B, const V4& C, int& tiny) {
  const __m128 c2 = SqrMag(CrossV(Sub(C, A), Sub(B, A)));
  tiny |= _mm_movemask_ps(_mm_cmplt_ps(c2, _mm_set1_ps(1e-29f)));
  return _mm_mul_ps(_mm_set1_ps(0.5f), _mm_sqrt_ps(c2));
}
inline __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }

struct EdgeV {
  V4 point;
  __m128 u, v;
  int wrongDirection, outside;  // lane masks
};
inline EdgeV CrossEdgeV(const __m128 n[4], const V4& first, const V4& second, __m128 u1, __m128 v1, __m128 u2,
                        __m128 v2) {
  EdgeV out;
  const V4 e = Sub(second, first);
  const __m128 len = _mm_sqrt_ps(SqrMag(e));
  const __m128 keep = _mm_cmpgt_ps(len, _mm_set1_ps(1e-5f));
  const V4 dir = {_mm_and_ps(keep, _mm_div_ps(e.x, len)), _mm_and_ps(keep, _mm_div_ps(e.y, len)),
                  _mm_and_ps(keep, _mm_div_ps(e.z, len))};
  const __m128 w = _mm_add_ps(_mm_add_ps(_mm_mul_ps(n[0], dir.x), _mm_mul_ps(n[1], dir.y)), _mm_mul_ps(n[2], dir.z));
  const __m128 dot =
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(n[0], first.x), _mm_mul_ps(n[1], first.y)), _mm_mul_ps(n[2], first.z));
  const __m128 negDot = _mm_xor_ps(dot, _mm_set1_ps(-0.0f));
  const __m128 s = _mm_div_ps(_mm_sub_ps(negDot, n[3]), w);
  const __m128 zero = _mm_setzero_ps();
  out.wrongDirection = _mm_movemask_ps(_mm_or_ps(_mm_cmpeq_ps(w, zero), _mm_cmpngt_ps(s, zero)));
  out.outside = _mm_movemask_ps(_mm_cmpgt_ps(s, len));
  out.point = {_mm_add_ps(first.x, _mm_mul_ps(dir.x, s)), _mm_add_ps(first.y, _mm_mul_ps(dir.y, s)),
               _mm_add_ps(first.z, _mm_mul_ps(dir.z, s))};
  // std::clamp(s / len, 0, 1)
  __m128 r = _mm_div_ps(s, len);
  const __m128 one = _mm_set1_ps(1.0f);
  r = Select(_mm_cmplt_ps(r, zero), zero, Select(_mm_cmplt_ps(one, r), one, r));
  out.u = _mm_add_ps(u1, _mm_mul_ps(_mm_sub_ps(u2, u1), r));
  out.v = _mm_add_ps(v1, _mm_mul_ps(_mm_sub_ps(v2, v1), r));
  return out;
}

}  // namespace
#endif

bool MeshCutter::SplitCrossings(const Plane& slice, std::size_t count, std::size_t posNew, std::size_t negNew,
                                std::size_t& failed, const char*& error) {
  TempMesh& pos = positiveMesh_;
  TempMesh& neg = negativeMesh_;
  // Room for the new vertices, numbered already by the index pass.
  const std::size_t posBase = pos.vertices.size(), negBase = neg.vertices.size();
  // One spare slot each for the 16-byte stores of three-float values.
  WriterFor(pos, posNew + 1);
  WriterFor(neg, negNew + 1);
  glm::vec3* const vOut[2] = {neg.vertices.data(), pos.vertices.data()};
  glm::vec3* const nOut[2] = {neg.normals.data(), pos.normals.data()};
  glm::vec2* const uOut[2] = {neg.uvs.data(), pos.uvs.data()};
  float* const areaOut[2] = {negAreas_.data(), posAreas_.data()};
  glm::vec3* const pairs = Room(addedPairs_, addedPairs_.size(), 2 * count + 1) + addedPairs_.size();
  const glm::vec3* const P = ogVertices_.data();
  const glm::vec2* const U = ogUvs_.data();
  const int* const tris = ogTriangles_.data();
  const float nx = slice.normal.x, ny = slice.normal.y, nz = slice.normal.z, d = slice.distance;

  // Writes crossing i's results.
  auto write = [&](const Crossing& c, std::size_t i, const glm::vec3& Xp, const glm::vec3& Xn, const glm::vec2& uvp,
                   const glm::vec2& uvn, const glm::vec3& n0, const glm::vec3& n1, const glm::vec3& n2, float area0,
                   float area1, float area2) {
    const int lone = c.lonePositive, other = !c.lonePositive;
    glm::vec3* lv = vOut[lone] + c.loneVertex;
    glm::vec3* ln = nOut[lone] + c.loneVertex;
    glm::vec2* lu = uOut[lone] + c.loneVertex;
    lv[0] = Xn, ln[0] = n0, lu[0] = uvn;  // (L, Xn, Xp)
    lv[1] = Xp, ln[1] = n0, lu[1] = uvp;
    areaOut[lone][c.loneArea] = area0;
    glm::vec3* ov = vOut[other] + c.otherVertex;
    glm::vec3* on = nOut[other] + c.otherVertex;
    glm::vec2* ou = uOut[other] + c.otherVertex;
    ov[0] = Xp, on[0] = n1, ou[0] = uvp;  // (P, Xp, N)
    ov[1] = Xp, on[1] = n2, ou[1] = uvp;  // (N, Xp, Xn)
    ov[2] = Xn, on[2] = n2, ou[2] = uvn;
    areaOut[other][c.otherArea] = area1;
    areaOut[other][c.otherArea + 1] = area2;
    pairs[2 * i] = c.lonePositive ? Xp : Xn;
    pairs[2 * i + 1] = c.lonePositive ? Xn : Xp;
  };
  // Pieces too small for a flat normal (written as zero) take their source triangle's normal.
  auto fixNormals = [&](const Crossing& c) {
    const int* t = tris + c.firstIndex;
    const glm::vec3 fallback = RimFallbackNormal(P[t[0]], P[t[1]], P[t[2]], slice.normal);
    glm::vec3* ln = nOut[c.lonePositive] + c.loneVertex;
    glm::vec3* on = nOut[!c.lonePositive] + c.otherVertex;
    for (glm::vec3* n : {ln, ln + 1, on, on + 1, on + 2})
      if (!IsUnitNormal(*n)) *n = fallback;
  };
  // One crossing with the scalar rules; false with `error` set when it fails.
  auto one = [&](std::size_t i) {
    const Crossing& c = crossings_[i];
    const int tL = c.corner[0], tP = c.corner[1], tN = c.corner[2];
    const glm::vec3 vL = P[tL], vP = P[tP], vN = P[tN];
    EdgeCrossing xp{}, xn{};
    error = CrossEdge(nx, ny, nz, d, vL, vP, U[tL], U[tP], xp);
    if (!error) error = CrossEdge(nx, ny, nz, d, vL, vN, U[tL], U[tN], xn);
    if (error) return false;
    const glm::vec3 Xp(xp.x, xp.y, xp.z), Xn(xn.x, xn.y, xn.z);
    const glm::vec3 n0 = FlatNormal(vL, Xn, Xp), n1 = FlatNormal(vP, Xp, vN), n2 = FlatNormal(vN, Xp, Xn);
    write(c, i, Xp, Xn, glm::vec2(xp.u, xp.v), glm::vec2(xn.u, xn.v), n0, n1, n2, TriangleArea(vL, Xn, Xp),
          TriangleArea(vP, Xp, vN), TriangleArea(vN, Xp, Xn));
    if (!(IsUnitNormal(n0) && IsUnitNormal(n1) && IsUnitNormal(n2))) [[unlikely]] fixNormals(c);
    return true;
  };

  std::size_t i = 0;
  bool ok = true;
#if defined(__SSE2__)
  const std::uint32_t vertexCount = static_cast<std::uint32_t>(ogVertices_.size());
  alignas(16) float lastPadded[4] = {0, 0, 0, 0};
  if (vertexCount > 0) std::memcpy(lastPadded, &P[vertexCount - 1], sizeof(glm::vec3));
  auto load = [&](int index) {
    return static_cast<std::uint32_t>(index) == vertexCount - 1 ? _mm_load_ps(lastPadded) : _mm_loadu_ps(&P[index].x);
  };
  auto gather = [&](const int (&idx)[4]) {
    __m128 a = load(idx[0]), b = load(idx[1]), c = load(idx[2]), e = load(idx[3]);
    _MM_TRANSPOSE4_PS(a, b, c, e);
    return V4{a, b, c};
  };
  // Texture coordinates as 8-byte loads, (u, v) pairs turned into a u row and a v row.
  auto gatherUv = [&](const int (&idx)[4], __m128& u, __m128& v) {
    const __m128 zero = _mm_setzero_ps();
    const __m128 a = _mm_loadl_pi(zero, reinterpret_cast<const __m64*>(&U[idx[0]]));
    const __m128 b = _mm_loadl_pi(zero, reinterpret_cast<const __m64*>(&U[idx[1]]));
    const __m128 c = _mm_loadl_pi(zero, reinterpret_cast<const __m64*>(&U[idx[2]]));
    const __m128 e = _mm_loadl_pi(zero, reinterpret_cast<const __m64*>(&U[idx[3]]));
    const __m128 ab = _mm_unpacklo_ps(a, b), ce = _mm_unpacklo_ps(c, e);  // (u0, u1, v0, v1), (u2, u3, v2, v3)
    u = _mm_movelh_ps(ab, ce);
    v = _mm_movehl_ps(ce, ab);
  };
  const __m128 n4[4] = {_mm_set1_ps(nx), _mm_set1_ps(ny), _mm_set1_ps(nz), _mm_set1_ps(d)};
  for (; i + 4 <= count; i += 4) {
    int iL[4], iP[4], iN[4];
    for (int q = 0; q < 4; ++q) {
      const Crossing& c = crossings_[i + q];
      iL[q] = c.corner[0], iP[q] = c.corner[1], iN[q] = c.corner[2];
    }
    const V4 L = gather(iL), Pv = gather(iP), N = gather(iN);
    __m128 uL, vL, uP, vP, uN, vN;
    gatherUv(iL, uL, vL);
    gatherUv(iP, uP, vP);
    gatherUv(iN, uN, vN);
    const EdgeV xp = CrossEdgeV(n4, L, Pv, uL, vL, uP, vP);
    const EdgeV xn = CrossEdgeV(n4, L, N, uL, vL, uN, vN);
    // Some crossing of these four fails: the scalar loop below takes them one by one and stops at
    // the first that fails, in order.
    if ((xp.wrongDirection | xp.outside | xn.wrongDirection | xn.outside) != 0) [[unlikely]] break;
    int unusable = 0;  // lanes with a piece too small for a flat normal
    const V4 n0 = FlatNormalV(L, xn.point, xp.point, unusable);
    const V4 n1 = FlatNormalV(Pv, xp.point, N, unusable);
    const V4 n2 = FlatNormalV(N, xp.point, xn.point, unusable);
    int tiny = 0;
    // Everything lane by lane: rows of (x, y, z) per value, then the texture coordinates and areas.
    // Each value as rows (x, y, z, 0), one per lane, stored 16 bytes at a time: the fourth float
    // lands in the next slot, which a later crossing (they are numbered in order) or the cap
    // writes, or in the spare slot at the end.
    __m128 rows[5][4];
    const V4* values[5] = {&xp.point, &xn.point, &n0, &n1, &n2};
    for (int v = 0; v < 5; ++v) {
      __m128 x = values[v]->x, y = values[v]->y, z = values[v]->z, w = _mm_setzero_ps();
      _MM_TRANSPOSE4_PS(x, y, z, w);
      rows[v][0] = x, rows[v][1] = y, rows[v][2] = z, rows[v][3] = w;
    }
    alignas(16) float a0[4], a1[4], a2[4];
    _mm_store_ps(a0, AreaV(L, xn.point, xp.point, tiny));
    _mm_store_ps(a1, AreaV(Pv, xp.point, N, tiny));
    _mm_store_ps(a2, AreaV(N, xp.point, xn.point, tiny));
    // Texture coordinates as (u, v) pairs: lanes 0 and 1 in the low register, 2 and 3 in the high.
    const __m128 uvpPairs[2] = {_mm_unpacklo_ps(xp.u, xp.v), _mm_unpackhi_ps(xp.u, xp.v)};
    const __m128 uvnPairs[2] = {_mm_unpacklo_ps(xn.u, xn.v), _mm_unpackhi_ps(xn.u, xn.v)};
    auto storeUv = [](glm::vec2* to, const __m128 (&pairs)[2], int q) {
      if (q & 1)
        _mm_storeh_pi(reinterpret_cast<__m64*>(to), pairs[q >> 1]);
      else
        _mm_storel_pi(reinterpret_cast<__m64*>(to), pairs[q >> 1]);
    };
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
      const Crossing& c = crossings_[i + q];
      const __m128 Xp = rows[0][q], Xn = rows[1][q];
      if (tiny & (1 << q)) [[unlikely]] {
        alignas(16) float p[4], n[4];
        _mm_store_ps(p, Xp);
        _mm_store_ps(n, Xn);
        const glm::vec3 xpq(p[0], p[1], p[2]), xnq(n[0], n[1], n[2]);
        const glm::vec3 l = P[iL[q]], pv = P[iP[q]], nv = P[iN[q]];
        a0[q] = TriangleArea(l, xnq, xpq);
        a1[q] = TriangleArea(pv, xpq, nv);
        a2[q] = TriangleArea(nv, xpq, xnq);
      }
      const int lone = c.lonePositive, other = !c.lonePositive;
      float* const lv = &vOut[lone][c.loneVertex].x;  // (L, Xn, Xp)
      _mm_storeu_ps(lv, Xn);
      _mm_storeu_ps(lv + 3, Xp);
      float* const ln = &nOut[lone][c.loneVertex].x;
      _mm_storeu_ps(ln, rows[2][q]);
      _mm_storeu_ps(ln + 3, rows[2][q]);
      glm::vec2* const lu = uOut[lone] + c.loneVertex;
      storeUv(lu, uvnPairs, q);
      storeUv(lu + 1, uvpPairs, q);
      areaOut[lone][c.loneArea] = a0[q];
      float* const ov = &vOut[other][c.otherVertex].x;  // (P, Xp, N), (N, Xp, Xn)
      _mm_storeu_ps(ov, Xp);
      _mm_storeu_ps(ov + 3, Xp);
      _mm_storeu_ps(ov + 6, Xn);
      float* const on = &nOut[other][c.otherVertex].x;
      _mm_storeu_ps(on, rows[3][q]);
      _mm_storeu_ps(on + 3, rows[4][q]);
      _mm_storeu_ps(on + 6, rows[4][q]);
      glm::vec2* const ou = uOut[other] + c.otherVertex;
      storeUv(ou, uvpPairs, q);
      storeUv(ou + 1, uvpPairs, q);
      storeUv(ou + 2, uvnPairs, q);
      areaOut[other][c.otherArea] = a1[q];
      areaOut[other][c.otherArea + 1] = a2[q];
      float* const pair = &pairs[2 * (i + q)].x;
      _mm_storeu_ps(pair, c.lonePositive ? Xp : Xn);
      _mm_storeu_ps(pair + 3, c.lonePositive ? Xn : Xp);
      if ((unusable >> q) & 1) [[unlikely]] fixNormals(crossings_[i + q]);
    }
  }
#endif
  for (; i < count; ++i) {
    if (!one(i)) {
      ok = false;
      break;
    }
  }
  CommitVertices(pos, posBase + posNew);
  CommitVertices(neg, negBase + negNew);
  addedPairs_.CommitSize(addedPairs_.size() + 2 * i);
  failed = i;
  return ok;
}

// The state the failing crossing leaves: the triangles before it in place, its own not added.
void MeshCutter::Truncate(std::size_t split) {
  const Crossing& c = crossings_[split];
  TempMesh& loneSide = c.lonePositive ? positiveMesh_ : negativeMesh_;
  TempMesh& otherSide = c.lonePositive ? negativeMesh_ : positiveMesh_;
  CommitVertices(loneSide, static_cast<std::size_t>(c.loneVertex));
  CommitVertices(otherSide, static_cast<std::size_t>(c.otherVertex));
  // Every triangle of a result has one area: the area slots count the triangles before it.
  const std::size_t posTriangles = c.lonePositive ? c.loneArea : c.otherArea;
  const std::size_t negTriangles = c.lonePositive ? c.otherArea : c.loneArea;
  positiveMesh_.triangles.CommitSize(3 * posTriangles);
  negativeMesh_.triangles.CommitSize(3 * negTriangles);
  SumAreas(posTriangles, negTriangles);
}

void MeshCutter::SumAreas(std::size_t posAreas, std::size_t negAreas) {
  float p = 0.0f, n = 0.0f;
  const float* a = posAreas_.data();
  const float* b = negAreas_.data();
  const std::size_t both = std::min(posAreas, negAreas);
  std::size_t i = 0;
  for (; i < both; ++i) {  // two independent chains side by side
    p += a[i];
    n += b[i];
  }
  for (std::size_t j = i; j < posAreas; ++j) p += a[j];
  for (std::size_t j = i; j < negAreas; ++j) n += b[j];
  positiveMesh_.surfacearea = p;
  negativeMesh_.surfacearea = n;
}

glm::vec3 MeshCutter::GetFirstVertex() const {
  if (!hasFirstVertex_) throw SliceError(kErrNoFirstVertex);
  return firstVertex_;
}

void MeshCutter::FindCorners(std::span<const glm::vec3> pairs, PodList<glm::vec3>& corners,
                             MeshUtils::Scratch& scratch) const {
  corners.clear();
  const std::size_t count = pairs.size();
  if (count % 2 != 0)
    throw std::out_of_range("Index was outside the bounds of the array: a segment list of " + std::to_string(count) +
                            " points");
  if (count == 0) return;
  corners.reserve(count / 2);
  const std::size_t segments = count / 2;
  // The directions, coordinate by coordinate, with the first repeated after the last (the outline
  // wraps around) and room for four-wide reads past it.
  for (PodList<float>* list : {&scratch.x, &scratch.y, &scratch.z}) list->ResizeUninitialized(segments + 4);
  float* const x = scratch.x.data();
  float* const y = scratch.y.data();
  float* const z = scratch.z.data();
  for (std::size_t k = 0; k < segments; ++k) {
    const glm::vec3& a = pairs[2 * k];
    const glm::vec3& b = pairs[2 * k + 1];
    x[k] = b.x - a.x, y[k] = b.y - a.y, z[k] = b.z - a.z;
  }
  std::size_t k = 0;
#if defined(__SSE2__)
  // Normalize four at a time (the same operations per lane).
  for (; k + 4 <= segments; k += 4) {
    int unused = 0;
    const V4 d = NormalizeV({_mm_loadu_ps(x + k), _mm_loadu_ps(y + k), _mm_loadu_ps(z + k)}, unused);
    _mm_storeu_ps(x + k, d.x);
    _mm_storeu_ps(y + k, d.y);
    _mm_storeu_ps(z + k, d.z);
  }
#endif
  for (; k < segments; ++k) {
    const glm::vec3 d = Normalize(glm::vec3(x[k], y[k], z[k]));
    x[k] = d.x, y[k] = d.y, z[k] = d.z;
  }
  for (std::size_t pad = 0; pad < 4; ++pad) {
    x[segments + pad] = x[0];
    y[segments + pad] = y[0];
    z[segments + pad] = z[0];
  }
  // A corner ends segment k where the direction turns by more than the threshold to segment k + 1.
  k = 0;
#if defined(__SSE2__)
  // For thresholds below the arccosine's first step (see AngleGreaterThan) the angle exceeds the
  // threshold exactly when sqrt(|a|²·|b|²) is not below 1e-15 and a·b over it is not 1 or more
  // (clamped to 1, or not a number).
  if (threshold_ >= 0.0f && threshold_ < 0.0197f) {
    const __m128 smallest = _mm_set1_ps(1e-15f), one = _mm_set1_ps(1.0f);
    for (; k + 4 <= segments; k += 4) {
      const V4 a = {_mm_loadu_ps(x + k), _mm_loadu_ps(y + k), _mm_loadu_ps(z + k)};
      const V4 b = {_mm_loadu_ps(x + k + 1), _mm_loadu_ps(y + k + 1), _mm_loadu_ps(z + k + 1)};
      const __m128 r = _mm_sqrt_ps(_mm_mul_ps(SqrMag(a), SqrMag(b)));
      const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, b.x), _mm_mul_ps(a.y, b.y)), _mm_mul_ps(a.z, b.z));
      const __m128 turns = _mm_and_ps(_mm_cmpnlt_ps(r, smallest), _mm_cmpnge_ps(_mm_div_ps(dot, r), one));
      for (int mask = _mm_movemask_ps(turns); mask != 0; mask &= mask - 1)
        corners.push_back(pairs[2 * (k + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)))) + 1]);
    }
  }
#endif
  for (; k < segments; ++k) {
    if (AngleGreaterThan(glm::vec3(x[k], y[k], z[k]), glm::vec3(x[k + 1], y[k + 1], z[k + 1]), threshold_))
      corners.push_back(pairs[2 * k + 1]);
  }
}

std::vector<glm::vec3> MeshCutter::FindRealPolygon(std::span<const glm::vec3> pairs) const {
  PodList<glm::vec3> corners;
  MeshUtils::Scratch scratch;
  FindCorners(pairs, corners, scratch);
  return std::vector<glm::vec3>(corners.begin(), corners.end());
}

void MeshCutter::AddTriangle(std::span<const glm::vec3> face, int t1, int t2, int t3) {
  tempTriangle_[0] = face[static_cast<std::size_t>(t1)];
  tempTriangle_[1] = face[static_cast<std::size_t>(t2)];
  tempTriangle_[2] = face[static_cast<std::size_t>(t3)];
  positiveMesh_.AddTriangle(tempTriangle_);
  tempTriangle_[1] = face[static_cast<std::size_t>(t3)];
  tempTriangle_[2] = face[static_cast<std::size_t>(t2)];
  negativeMesh_.AddTriangle(tempTriangle_);
  // A cap triangle too small for a flat normal takes the cap's facing.
  for (auto [mesh, facing] : {std::pair{&positiveMesh_, -planeNormal_}, std::pair{&negativeMesh_, planeNormal_}}) {
    glm::vec3* n = mesh->normals.data() + mesh->normals.size() - 3;
    if (!IsUnitNormal(n[0])) n[0] = n[1] = n[2] = facing;
  }
}

void MeshCutter::FillBoundaryFace(PodList<glm::vec3>& added) {
  MeshUtils::ReorderList(std::span<glm::vec3>(added.data(), added.size()), reorderScratch_);
  FindCorners(added, corners_, reorderScratch_);
  const int count = static_cast<int>(corners_.size());
  if (count < 2) throw SliceError(kErrTooFewCorners);
  // Zig-zag strip walking in from both ends: AddTriangle(face, bwd, fwd, new), written out so that
  // the room for all k - 2 triangles is made once. The negative cap is the same triangle wound the
  // other way; its area is the same float (its cross product is the exact negation).
  corners_.reserve(corners_.size() + 1);  // a 16-byte read of the last corner stays in the list's room
  const glm::vec3* const face = corners_.data();
  const std::size_t capTriangles = count > 2 ? static_cast<std::size_t>(count - 2) : 0;
  // One spare slot each for 16-byte stores of three-float values.
  VertexWriter pw = WriterFor(positiveMesh_, 3 * capTriangles + 1);
  VertexWriter nw = WriterFor(negativeMesh_, 3 * capTriangles + 1);
  positiveMesh_.triangles.reserve(positiveMesh_.triangles.size() + 3 * capTriangles);
  negativeMesh_.triangles.reserve(negativeMesh_.triangles.size() + 3 * capTriangles);
  std::int32_t* ptri = positiveMesh_.triangles.data() + positiveMesh_.triangles.size();
  std::int32_t* ntri = negativeMesh_.triangles.data() + negativeMesh_.triangles.size();
  float posArea = positiveMesh_.surfacearea, negArea = negativeMesh_.surfacearea;
  const glm::vec2 zero(0.0f);
  int fwd = 0, bwd = count - 1, next = 1;
  bool advanceFront = true;
  auto advance = [&] {
    if (advanceFront) {
      fwd = next;
    } else {
      bwd = next;
    }
    advanceFront = !advanceFront;
    next = advanceFront ? fwd + 1 : bwd - 1;
  };
  std::size_t done = 0;
#if defined(__SSE2__)
  // Four cap triangles at a time (the same operations per lane as below), written as 16-byte rows.
  for (; done + 4 <= capTriangles; done += 4) {
    int ia[4], ib[4], ic[4];
    for (int q = 0; q < 4; ++q) {
      ia[q] = bwd, ib[q] = fwd, ic[q] = next;
      advance();
    }
    auto gather = [&](const int (&at)[4]) {
      __m128 r0 = _mm_loadu_ps(&face[at[0]].x), r1 = _mm_loadu_ps(&face[at[1]].x), r2 = _mm_loadu_ps(&face[at[2]].x),
             r3 = _mm_loadu_ps(&face[at[3]].x);
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      return V4{r0, r1, r2};
    };
    const V4 A = gather(ia), B = gather(ib), C = gather(ic);
    int unusable = 0, tiny = 0;
    const V4 pn = FlatNormalV(A, B, C, unusable);
    const V4 nn = FlatNormalV(A, C, B, unusable);
    alignas(16) float area[4];
    _mm_store_ps(area, AreaV(A, B, C, tiny));
    __m128 pRows[4], nRows[4];
    {
      __m128 x = pn.x, y = pn.y, z = pn.z, w = _mm_setzero_ps();
      _MM_TRANSPOSE4_PS(x, y, z, w);
      pRows[0] = x, pRows[1] = y, pRows[2] = z, pRows[3] = w;
      x = nn.x, y = nn.y, z = nn.z, w = _mm_setzero_ps();
      _MM_TRANSPOSE4_PS(x, y, z, w);
      nRows[0] = x, nRows[1] = y, nRows[2] = z, nRows[3] = w;
    }
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
      const __m128 a = _mm_loadu_ps(&face[ia[q]].x), b = _mm_loadu_ps(&face[ib[q]].x), c = _mm_loadu_ps(&face[ic[q]].x);
      float* v = &pw.v[pw.count].x;
      _mm_storeu_ps(v, a);
      _mm_storeu_ps(v + 3, b);
      _mm_storeu_ps(v + 6, c);
      float* n = &pw.n[pw.count].x;
      _mm_storeu_ps(n, pRows[q]);
      _mm_storeu_ps(n + 3, pRows[q]);
      _mm_storeu_ps(n + 6, pRows[q]);
      if ((unusable >> q) & 1) [[unlikely]] {
        // too small for a flat normal: the cap's facing
        if (!IsUnitNormal(pw.n[pw.count])) pw.n[pw.count] = pw.n[pw.count + 1] = pw.n[pw.count + 2] = -planeNormal_;
      }
      pw.uv[pw.count] = pw.uv[pw.count + 1] = pw.uv[pw.count + 2] = zero;
      *ptri++ = pw.count, *ptri++ = pw.count + 1, *ptri++ = pw.count + 2;
      pw.count += 3;
      v = &nw.v[nw.count].x;
      _mm_storeu_ps(v, a);
      _mm_storeu_ps(v + 3, c);
      _mm_storeu_ps(v + 6, b);
      n = &nw.n[nw.count].x;
      _mm_storeu_ps(n, nRows[q]);
      _mm_storeu_ps(n + 3, nRows[q]);
      _mm_storeu_ps(n + 6, nRows[q]);
      if ((unusable >> q) & 1) [[unlikely]] {
        if (!IsUnitNormal(nw.n[nw.count])) nw.n[nw.count] = nw.n[nw.count + 1] = nw.n[nw.count + 2] = planeNormal_;
      }
      nw.uv[nw.count] = nw.uv[nw.count + 1] = nw.uv[nw.count + 2] = zero;
      *ntri++ = nw.count, *ntri++ = nw.count + 1, *ntri++ = nw.count + 2;
      nw.count += 3;
      if ((tiny >> q) & 1) [[unlikely]] area[q] = TriangleArea(face[ia[q]], face[ib[q]], face[ic[q]]);
      posArea += area[q];
      negArea += area[q];
    }
  }
#endif
  for (; done < capTriangles; ++done) {
    const glm::vec3 a = face[bwd], b = face[fwd], c = face[next];
    glm::vec3 pn = FlatNormal(a, b, c);
    if (!IsUnitNormal(pn)) [[unlikely]] pn = -planeNormal_;  // too small for a flat normal: the cap's facing
    *ptri++ = pw.Add(a, pn, zero);
    *ptri++ = pw.Add(b, pn, zero);
    *ptri++ = pw.Add(c, pn, zero);
    glm::vec3 nn = FlatNormal(a, c, b);
    if (!IsUnitNormal(nn)) [[unlikely]] nn = planeNormal_;
    *ntri++ = nw.Add(a, nn, zero);
    *ntri++ = nw.Add(c, nn, zero);
    *ntri++ = nw.Add(b, nn, zero);
    const float area = TriangleArea(a, b, c);
    posArea += area;
    negArea += area;
    advance();
  }
  positiveMesh_.triangles.CommitSize(static_cast<std::size_t>(ptri - positiveMesh_.triangles.data()));
  negativeMesh_.triangles.CommitSize(static_cast<std::size_t>(ntri - negativeMesh_.triangles.data()));
  Commit(positiveMesh_, pw);
  Commit(negativeMesh_, nw);
  positiveMesh_.surfacearea = posArea;
  negativeMesh_.surfacearea = negArea;
}

}  // namespace slicing
