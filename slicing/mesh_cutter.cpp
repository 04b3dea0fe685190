#include "slicing/mesh_cutter.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "slicing/mesh_utils.h"
#include "slicing/slice_error.h"
#include "slicing/vector_rules.h"

namespace slicing {

MeshCutter::MeshCutter(int initialArraySize)
    : positiveMesh_(initialArraySize), negativeMesh_(initialArraySize) {
  const auto size = static_cast<std::size_t>(initialArraySize > 0 ? initialArraySize : 0);
  addedPairs_.reserve(size);
  corners_.reserve(size);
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

// Every source vertex, in index order, is copied to the side its signed distance puts it on. The
// copy goes through a table of the two destinations so that the unpredictable side costs no
// branch; both vertex maps get an entry for every source index (-1 on the other side).
void MeshCutter::ClassifyVertices(const Plane& slice) {
  const std::size_t count = ogVertices_.size();
  const std::size_t usable = std::min({count, ogNormals_.size(), ogUvs_.size()});
  TempMesh& pos = positiveMesh_;
  TempMesh& neg = negativeMesh_;
  pos.vertices.reserve(count);
  pos.normals.reserve(count);
  pos.uvs.reserve(count);
  neg.vertices.reserve(count);
  neg.normals.reserve(count);
  neg.uvs.reserve(count);
  std::int32_t* const posMap = pos.vMapping.PrepareDense(count);
  std::int32_t* const negMap = neg.vMapping.PrepareDense(count);

  glm::vec3* const vOut[2] = {neg.vertices.data(), pos.vertices.data()};
  glm::vec3* const nOut[2] = {neg.normals.data(), pos.normals.data()};
  glm::vec2* const uOut[2] = {neg.uvs.data(), pos.uvs.data()};
  const glm::vec3* const positions = ogVertices_.data();
  const glm::vec3* const normals = ogNormals_.data();
  const glm::vec2* const uvs = ogUvs_.data();
  const float nx = slice.normal.x, ny = slice.normal.y, nz = slice.normal.z, d = slice.distance;

  std::int32_t counts[2] = {0, 0};  // negative, positive
  for (std::size_t i = 0; i < usable; ++i) {
    const glm::vec3 p = positions[i];
    const int side = (nx * p.x + ny * p.y + nz * p.z + d) >= 0.0f;  // NaN counts as negative
    const std::int32_t index = counts[side];
    posMap[i] = side ? index : VertexMap::kNone;
    negMap[i] = side ? VertexMap::kNone : index;
    vOut[side][index] = p;
    nOut[side][index] = normals[i];
    uOut[side][index] = uvs[i];
    counts[side] = index + 1;
  }
  for (std::size_t i = usable; i < count; ++i) posMap[i] = negMap[i] = VertexMap::kNone;
  for (TempMesh* mesh : {&neg, &pos}) {
    const std::size_t n = static_cast<std::size_t>(counts[mesh == &pos]);
    mesh->vertices.CommitSize(n);
    mesh->normals.CommitSize(n);
    mesh->uvs.CommitSize(n);
  }
  if (usable < count) {
    // The source lacks a normal or texture coordinate for this vertex: copying it fails there.
    const glm::vec3 p = positions[usable];
    TempMesh& side = slice.GetDistanceToPoint(p) >= 0.0f ? pos : neg;
    side.AddVertex(ogVertices_, ogNormals_, ogUvs_, static_cast<int>(usable));
  }
}

// Every source triangle in order. Whole triangles (nearly all of them) are handled inline: their
// indices go through the maps into both outputs and only the side they belong to keeps them, which
// keeps the loop free of unpredictable branches; a crossing triangle goes to TrianglePlaneIntersect.
// Both triangle lists always have room for three more indices per remaining source triangle.
void MeshCutter::CutTriangles(const Plane& slice) {
  TempMesh& pos = positiveMesh_;
  TempMesh& neg = negativeMesh_;
  const int* const tris = ogTriangles_.data();
  const std::size_t indexCount = ogTriangles_.size();
  const std::size_t triangleCount = indexCount / 3;
  const auto vertexCount = static_cast<std::uint32_t>(ogVertices_.size());
  const glm::vec3* const positions = ogVertices_.data();
  const std::int32_t* const posMap = pos.vMapping.data();
  const std::int32_t* const negMap = neg.vMapping.data();

  pos.triangles.reserve(pos.triangles.size() + 3 * triangleCount);
  neg.triangles.reserve(neg.triangles.size() + 3 * triangleCount);
  std::int32_t* posOut = pos.triangles.data();
  std::int32_t* negOut = neg.triangles.data();
  std::size_t posCount = pos.triangles.size();
  std::size_t negCount = neg.triangles.size();
  float posArea = pos.surfacearea;
  float negArea = neg.surfacearea;

  for (std::size_t k = 0; k < triangleCount; ++k) {
    const int t0 = tris[3 * k], t1 = tris[3 * k + 1], t2 = tris[3 * k + 2];
    bool whole = false;
    bool allPositive = false;
    std::int32_t a0 = 0, a1 = 0, a2 = 0, b0 = 0, b1 = 0, b2 = 0;
    if ((static_cast<std::uint32_t>(t0) < vertexCount) & (static_cast<std::uint32_t>(t1) < vertexCount) &
        (static_cast<std::uint32_t>(t2) < vertexCount)) [[likely]] {
      a0 = posMap[t0], a1 = posMap[t1], a2 = posMap[t2];
      const int positives = (a0 >= 0) + (a1 >= 0) + (a2 >= 0);
      whole = positives == 0 || positives == 3;
      allPositive = positives == 3;
      b0 = negMap[t0], b1 = negMap[t1], b2 = negMap[t2];
    }
    if (whole) [[likely]] {
      posOut[posCount] = a0;
      posOut[posCount + 1] = a1;
      posOut[posCount + 2] = a2;
      negOut[negCount] = b0;
      negOut[negCount + 1] = b1;
      negOut[negCount + 2] = b2;
      posCount += allPositive ? 3 : 0;
      negCount += allPositive ? 0 : 3;
      const float area = TriangleArea(positions[t0], positions[t1], positions[t2]);
      posArea += allPositive ? area : 0.0f;
      negArea += allPositive ? 0.0f : area;
      continue;
    }
    // A crossing triangle (or a broken index, which TrianglePlaneIntersect reports).
    pos.triangles.CommitSize(posCount);
    neg.triangles.CommitSize(negCount);
    pos.surfacearea = posArea;
    neg.surfacearea = negArea;
    if (intersect_.TrianglePlaneIntersect(ogVertices_, ogUvs_, ogTriangles_, static_cast<int>(3 * k), slice, pos, neg,
                                          intersectPair_)) {
      addedPairs_.push_back(intersectPair_[0]);
      addedPairs_.push_back(intersectPair_[1]);
    }
    const std::size_t remaining = triangleCount - k - 1;
    pos.triangles.reserve(pos.triangles.size() + 3 * remaining);
    neg.triangles.reserve(neg.triangles.size() + 3 * remaining);
    posOut = pos.triangles.data();
    negOut = neg.triangles.data();
    posCount = pos.triangles.size();
    negCount = neg.triangles.size();
    posArea = pos.surfacearea;
    negArea = neg.surfacearea;
  }
  pos.triangles.CommitSize(posCount);
  neg.triangles.CommitSize(negCount);
  pos.surfacearea = posArea;
  neg.surfacearea = negArea;

  if (indexCount % 3 != 0) {
    // A trailing partial triangle: reading it fails as indexing past the list does.
    intersect_.TrianglePlaneIntersect(ogVertices_, ogUvs_, ogTriangles_, static_cast<int>(3 * triangleCount), slice,
                                      pos, neg, intersectPair_);
  }
}

glm::vec3 MeshCutter::GetFirstVertex() const {
  if (!hasFirstVertex_) throw SliceError(kErrNoFirstVertex);
  return firstVertex_;
}

void MeshCutter::FindCorners(std::span<const glm::vec3> pairs, PodList<glm::vec3>& corners) const {
  corners.clear();
  const std::size_t count = pairs.size();
  if (count % 2 != 0)
    throw std::out_of_range("Index was outside the bounds of the array: a segment list of " + std::to_string(count) +
                            " points");
  if (count == 0) return;
  auto direction = [&](std::size_t i) {
    const glm::vec3& a = pairs[i];
    const glm::vec3& b = pairs[i + 1];
    return Normalize(glm::vec3(b.x - a.x, b.y - a.y, b.z - a.z));
  };
  const glm::vec3 first = direction(0);
  glm::vec3 e1 = first;
  for (std::size_t i = 0; i < count; i += 2) {
    // The segment after the last one is the first: the outline wraps around.
    const glm::vec3 e2 = i + 2 >= count ? first : direction(i + 2);
    if (AngleGreaterThan(e1, e2, threshold_)) corners.push_back(pairs[i + 1]);
    e1 = e2;
  }
}

std::vector<glm::vec3> MeshCutter::FindRealPolygon(std::span<const glm::vec3> pairs) const {
  PodList<glm::vec3> corners;
  FindCorners(pairs, corners);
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
}

void MeshCutter::FillBoundaryFace(PodList<glm::vec3>& added) {
  MeshUtils::ReorderList(std::span<glm::vec3>(added.data(), added.size()));
  FindCorners(added, corners_);
  const int count = static_cast<int>(corners_.size());
  if (count < 2) throw SliceError(kErrTooFewCorners);
  // Zig-zag strip walking in from both ends: (bwd, fwd, new).
  const std::span<const glm::vec3> face = corners_;
  int fwd = 0, bwd = count - 1, next = 1;
  bool advanceFront = true;
  while (next != fwd && next != bwd) {
    AddTriangle(face, bwd, fwd, next);
    if (advanceFront) {
      fwd = next;
    } else {
      bwd = next;
    }
    advanceFront = !advanceFront;
    next = advanceFront ? fwd + 1 : bwd - 1;
  }
}

}  // namespace slicing
