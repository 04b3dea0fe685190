#pragma once
// Convex hulls of the colliders that need one in the coming Sync, built on the work crew ahead
// of the Sync that walks the colliders one by one (engine-internal). A hull is the costly shape
// (a freshly cut piece's takes up to a millisecond); a cut of several items at once asks for a
// dozen in one frame. Hulls are started as soon as their colliders are seen (Post: after each
// contact report, where cuts make pieces), so the crew builds them while the frame goes on, and
// the Sync waits only for what is not done by then.
//
// The Sync still decides every shape itself: Take hands over a prebuilt hull only when it was
// built from exactly the mesh (same object, same version) and scale the Sync asks for, so the
// shapes, and with them the simulation, are the same as when each is built in turn. A hull is
// built from a copy of the mesh's points made when it is posted, so the game may change or drop
// the mesh meanwhile (the hull is then not taken).

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/work_crew.h"
#include "engine/physics/bullet/records.h"
#include "engine/physics/bullet/shape_factory.h"

namespace engine::detail {

class HullPrebuilds {
 public:
  HullPrebuilds() = default;
  ~HullPrebuilds();  // waits for the hulls still being built
  HullPrebuilds(const HullPrebuilds&) = delete;
  HullPrebuilds& operator=(const HullPrebuilds&) = delete;

  // Starts the hulls of the convex mesh colliders among colliders[first...] that are new or whose
  // mesh changed, of 64 vertices or more, each once; smaller ones are left to the Sync.
  void Post(const std::vector<std::unique_ptr<ColliderRecord>>& colliders, std::size_t first);
  // Before the Sync walks its colliders: looks at all of them, builds the hulls still missing
  // side by side when there are two or more (a single one is left to the Sync) and waits for
  // every hull posted.
  void Prepare(const std::vector<std::unique_ptr<ColliderRecord>>& colliders);
  // The hull prebuilt for `record` from `mesh` at `scale`, if there is one; it is handed out once.
  bool Take(const ColliderRecord& record, const Mesh* mesh, std::uint64_t meshVersion, const glm::vec3& scale,
            BuiltShape& shape);
  // Drops hulls the Sync did not take (after Prepare: nothing is being built).
  void Clear();

 private:
  struct Job : WorkCrew::Task {
    const ColliderRecord* record = nullptr;  // compared, never followed: it may be gone
    std::shared_ptr<const Mesh> mesh;        // kept so that no other mesh takes its address
    std::uint64_t meshVersion = 0;
    glm::vec3 scale{1.0f};
    std::vector<float> points;  // the mesh's points at `scale`, copied when the job was made
    BuiltShape shape;
    enum class Stage { Waiting, Posted, Built, Taken } stage = Stage::Waiting;

   protected:
    void Work() override;
  };

  // Adds the jobs colliders[first...] need and has not got; returns how many it added.
  std::size_t AddJobs(const std::vector<std::unique_ptr<ColliderRecord>>& colliders, std::size_t first);
  void PostWaiting();
  void CollectAll();

  std::vector<std::unique_ptr<Job>> jobs_;  // jobs_[0, jobCount_) are live; the rest keep their room
  std::size_t jobCount_ = 0;
  std::vector<WorkCrew::Task*> collecting_;  // largest first
};

}  // namespace engine::detail
