#pragma once
// MouseSlice: the slicing service. Given a plane in world space, it cuts every active object tagged
// "Sliceable", turns each cut object into two objects, moves the two groups `separation` apart
// along the plane normal and returns the objects by side: element 0 the positive side (where the
// normal points), element 1 the negative side.
//
// For each tagged object, in the order the World returns them: the plane goes into the object's
// local space (normal through the transpose of the local-to-world matrix, then normalised, so
// rotated and unevenly scaled objects are cut where the world plane is); the object keeps the half
// with the larger surface area (cap included; on equal areas the negative half) and a copy made
// under `ObjectContainer`, placed at the object's world position and rotation, gets the other.
// The object goes first into its side's list, the copy into the other. An object the plane does
// not cut is left unchanged and listed by the side of its first vertex. Only when something was cut
// are all listed objects moved: positives by +normal × separation, negatives by the opposite.
//
// Colliders are not touched: both pieces keep the uncut object's collider until their new owner
// replaces it. Copies carry the tag ("Sliceable"), layer and components of the cut object: callers
// retag pieces they do not want cut again.
//
// Errors are not caught: a cutter error (its documented messages), an object without a MeshFilter
// or mesh, or an object with an empty mesh ends the call at that object; objects handled before it
// keep their new meshes and copies, and nothing is moved. Main thread only; calls never overlap.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/mesh/mesh.h"
#include "slicing/mesh_cutter.h"
#include "slicing/plane.h"
#include "slicing/temp_mesh.h"

namespace slicing {

// [0]: objects on the positive side, [1]: on the negative side.
using SliceResult = std::vector<std::vector<engine::ObjectRef>>;

class MouseSlice : public engine::Component {
 public:
  MouseSlice() = default;
  // A copy carries the scene fields; it builds its own cutter.
  MouseSlice(const MouseSlice& other)
      : Component(other), ObjectContainer(other.ObjectContainer), separation(other.separation) {}

  // Parent of the copies (none: they are created as roots). Set in the scene.
  engine::ObjectRef ObjectContainer;
  // World units by which each side is moved along the plane normal after a cut. Set in the scene.
  float separation = 0.0f;

  // Builds the cutter (room for 256 vertices).
  void Awake() override;

  // `point` on the plane and its `normal` (unit length), both in world space.
  SliceResult SliceObjects(const glm::vec3& point, const glm::vec3& normal);
  // Cuts one object by a plane in its local space; true when it was cut.
  bool SliceObject(const Plane& slicePlane, engine::GameObject& obj, std::vector<engine::ObjectRef>& positiveObjects,
                   std::vector<engine::ObjectRef>& negativeObjects);
  // Overwrites `mesh` with `tempMesh`: positions, the sub-mesh-0 triangles (which recomputes the
  // bounds), normals, channel-0 texture coordinates, then tangents.
  static void ReplaceMesh(engine::Mesh& mesh, const TempMesh& tempMesh);
  // Moves positives by +worldPlaneNormal × separation and negatives by the opposite.
  void SeparateMeshes(const std::vector<engine::ObjectRef>& positives, const std::vector<engine::ObjectRef>& negatives,
                      const glm::vec3& worldPlaneNormal) const;

  // The cutting plane of the latest object, in its local space.
  const Plane& slicePlane() const { return slicePlane_; }
  MeshCutter& meshCutter();

 private:
  Plane slicePlane_;
  std::unique_ptr<MeshCutter> meshCutter_;
  const TempMesh* biggerMesh_ = nullptr;   // halves of the latest cut, owned by the cutter
  const TempMesh* smallerMesh_ = nullptr;
};

// Registers MouseSlice (fields ObjectContainer, separation) and sends the cutter's log lines to
// the engine log. Call once at start-up with the game's other types.
void RegisterSlicingTypes(engine::TypeRegistry& registry);

}  // namespace slicing
