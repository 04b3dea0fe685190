#pragma once
// Convex hulls of the colliders that need one in the coming Sync, built side by side on the
// work crew before the Sync walks its colliders one by one (engine-internal). A hull is the
// costly shape (a freshly cut piece's takes a few tenths of a millisecond); a cut of several
// items at once asks for a dozen in one frame.
//
// The Sync still decides every shape itself: Take hands over a prebuilt hull only when it was
// built from exactly the mesh (same object, same version) and scale the Sync asks for, so the
// shapes, and with them the simulation, are the same as when each is built in turn.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/bullet/records.h"
#include "engine/physics/bullet/shape_factory.h"

namespace engine::detail {

class HullPrebuilds {
 public:
  // Looks at every collider about to be synced; builds, in parallel, the hulls of convex mesh
  // colliders that are new or whose mesh changed, when there are two or more of 64 vertices or
  // more. Smaller ones, and a single one, are left to the Sync.
  void Prepare(const std::vector<std::unique_ptr<ColliderRecord>>& colliders);
  // The hull prebuilt for `record` from `mesh` at `scale`, if there is one; it is handed out once.
  bool Take(const ColliderRecord& record, const Mesh* mesh, std::uint64_t meshVersion, const glm::vec3& scale,
            BuiltShape& shape);
  // Drops hulls the Sync did not take.
  void Clear();

 private:
  struct Job {
    const ColliderRecord* record = nullptr;
    std::shared_ptr<const Mesh> mesh;
    std::uint64_t meshVersion = 0;
    glm::vec3 scale{1.0f};
    ShapeDescription description;
    BuiltShape shape;
    bool taken = false;
  };
  std::vector<Job> jobs_;  // kept between syncs so its room is reused
  std::size_t jobCount_ = 0;
};

}  // namespace engine::detail
