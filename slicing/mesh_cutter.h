#pragma once
// The plane mesh cutter: splits one triangle mesh by one plane into two new meshes, one for each
// side, and closes each over the cut with a flat cap. Everything happens in the mesh's local
// space; the plane must be given in that space.
//
// One cutter is built once and reused for every cut. Its results (`PositiveMesh`, `NegativeMesh`)
// are valid until its next cut, which clears them: copy out what you keep. Not re-entrant, main
// thread only.
//
// Within a result the vertices come in this order: the source vertices on that side in source
// order, then the vertices made where triangles cross the plane (in source triangle order, never
// shared between triangles), then the cap vertices, three fresh ones per cap triangle. The positive
// cap faces -n and the negative cap +n (each faces away from its half) for a closed source mesh
// wound so that triangle (a, b, c) faces cross(b - a, c - a).
//
// Normals: copied source vertices keep theirs; every vertex the cutter makes gets a unit normal,
// the flat normal of its triangle, or where that is too small to have one (tiny or degenerate
// pieces), its source triangle's normal on the rim and the cap's facing on the cap (see
// vector_rules.h).
//
// Errors (SliceError, never caught here): "Line-Plane intersect in wrong direction",
// "Intersect outside of line", "Error: if added pairs is empty, we should have returned false
// earlier", an outline of fewer than two corners, and GetFirstVertex before any position was read.
// A source mesh without one normal and one texture coordinate per vertex, or with a triangle index
// outside its vertices, fails with std::out_of_range at the first missing entry.
//
// Allocation: once warm (after a cut of a mesh at least as large) a cut allocates nothing; lists
// grow only past the room they already have.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/bounds.h"
#include "engine/mesh/mesh.h"
#include "slicing/intersections.h"
#include "slicing/mesh_utils.h"
#include "slicing/plane.h"
#include "slicing/pod_list.h"
#include "slicing/temp_mesh.h"

namespace slicing {

// What a cut reads from a source mesh: positions, normals and channel-0 texture coordinates (one
// each per vertex), the triangle list of sub-mesh 0 and the local bounding box. Views, valid for
// the duration of the cut.
struct SourceMesh {
  std::span<const glm::vec3> vertices;
  std::span<const glm::vec3> normals;
  std::span<const glm::vec2> uvs;
  std::span<const int> triangles;
  engine::Bounds bounds;

  static SourceMesh Of(const engine::Mesh& mesh) {
    return {mesh.vertices(), mesh.normals(), mesh.uv(), mesh.GetTriangles(0), mesh.bounds()};
  }
};

class MeshCutter {
 public:
  explicit MeshCutter(int initialArraySize);

  // The cut. True when both result meshes were built. False, with the previous results untouched,
  // when the plane misses the bounding box; false, with both results cleared but for the vertices
  // copied to the one side that has any, when every vertex lies on one side.
  bool SliceMesh(const engine::Mesh& mesh, const Plane& slice);
  bool SliceMesh(const SourceMesh& mesh, const Plane& slice);

  const TempMesh& PositiveMesh() const { return positiveMesh_; }
  const TempMesh& NegativeMesh() const { return negativeMesh_; }

  // The first position read by the latest SliceMesh, whatever it returned.
  glm::vec3 GetFirstVertex() const;

  // Orders the segments (in place), finds the corners and adds the zig-zag cap to both results.
  void FillBoundaryFace(PodList<glm::vec3>& added);
  // The corners of the cut polygon: the end points of segments where the outline changes
  // direction by more than `threshold` degrees, in outline order. A new list for the caller.
  std::vector<glm::vec3> FindRealPolygon(std::span<const glm::vec3> pairs) const;
  // Adds (face[t1], face[t2], face[t3]) to the positive result and (face[t1], face[t3], face[t2])
  // to the negative one.
  void AddTriangle(std::span<const glm::vec3> face, int t1, int t2, int t3);

  // The cut segments of the latest cut (two points a segment), in chain order once capped.
  const PodList<glm::vec3>& AddedPairs() const { return addedPairs_; }
  float threshold() const { return threshold_; }

  // A crossing triangle found by the index pass, with the places its results go to (internal).
  struct Crossing {
    std::uint32_t firstIndex;    // place of the source triangle's first index in the source list
    std::int32_t corner[3];      // source vertices: the lone corner L, then P and N after it
    bool lonePositive;
    std::int32_t loneVertex;     // first new vertex on the lone side (2 follow), and on the other (3)
    std::int32_t otherVertex;
    std::uint32_t loneArea;      // slot in the lone side's area sequence (1), and the other's (2):
    std::uint32_t otherArea;     // also the number of that side's triangles before this one
  };
 private:
  void ClassifyVertices(const Plane& slice);
  void CutTriangles(const Plane& slice);
  // Computes the recorded crossings [0, count), which add posNew and negNew vertices; false with
  // `failed` set at the first that fails.
  bool SplitCrossings(const Plane& slice, std::size_t count, std::size_t posNew, std::size_t negNew,
                      std::size_t& failed, const char*& error);
  void SumAreas(std::size_t posAreas, std::size_t negAreas);
  void Truncate(std::size_t split);
  // `scratch` holds the segments' directions meanwhile.
  void FindCorners(std::span<const glm::vec3> pairs, PodList<glm::vec3>& corners, MeshUtils::Scratch& scratch) const;
  void ReleaseSource();

  TempMesh positiveMesh_;
  TempMesh negativeMesh_;
  PodList<glm::vec3> addedPairs_;
  // Views of the source mesh during a cut (the cutter reads it in place rather than copying it).
  std::span<const glm::vec3> ogVertices_;
  std::span<const int> ogTriangles_;
  std::span<const glm::vec3> ogNormals_;
  std::span<const glm::vec2> ogUvs_;
  std::array<glm::vec3, 2> intersectPair_{};
  std::array<glm::vec3, 3> tempTriangle_{};
  Intersections intersect_;
  float threshold_ = 1e-6f;

  // Scratch kept across cuts: the chain ordering's storage, the corner list of the latest cap.
  PodList<Crossing> crossings_;
  VertexMap code_;  // per source vertex: new index, complemented on the negative side
  // The area of every triangle of each result in the order added, summed at the end in that order.
  PodList<float> posAreas_, negAreas_;
  MeshUtils::Scratch reorderScratch_;  // also the corner search's directions, after the ordering
  PodList<glm::vec3> corners_;
  // The normal of the latest cut's plane: the facing of cap triangles too small for a flat normal.
  glm::vec3 planeNormal_{0.0f, 1.0f, 0.0f};
  glm::vec3 firstVertex_{0.0f};
  bool hasFirstVertex_ = false;
};

}  // namespace slicing
