#include "engine/physics/bullet/hull_prebuilds.h"

#include "engine/core/transform.h"
#include "engine/core/work_crew.h"
#include "engine/mesh/mesh.h"

namespace engine::detail {
namespace {
constexpr std::size_t kLargeHullVertices = 64;
}  // namespace

void HullPrebuilds::Prepare(const std::vector<std::unique_ptr<ColliderRecord>>& colliders) {
  Clear();
  for (const auto& record : colliders) {
    if (!record) continue;
    // Boxes, spheres and capsules stay what they are: only mesh colliders can need a hull.
    const ShapeKind kind = record->description.kind;
    if (record->built && kind != ShapeKind::ConvexMesh && kind != ShapeKind::TriangleMesh) continue;
    ShapeDescription description;
    record->collider->Describe(description);
    if (description.kind != ShapeKind::ConvexMesh || !description.mesh) continue;
    if (record->built && description == record->description) continue;
    // Small hulls (a cut cube's) take less than handing them over would.
    if (description.mesh->vertexCount() < kLargeHullVertices) continue;
    if (jobCount_ == jobs_.size()) jobs_.emplace_back();
    Job& job = jobs_[jobCount_++];
    job.record = record.get();
    job.mesh = record->collider->ShapeMesh();
    if (job.mesh.get() != description.mesh) {  // the collider changed its mind: leave it to the Sync
      --jobCount_;
      continue;
    }
    job.meshVersion = description.meshVersion;
    // The scale the Sync takes for a new or moved collider; when it keeps an older one instead,
    // Take finds no match and the Sync builds the hull itself.
    job.scale = record->collider->transform().lossyScale();
    job.description = description;
    job.taken = false;
  }
  if (jobCount_ < 2) {
    Clear();
    return;
  }
  WorkCrew::Shared().Run(jobCount_, [this](std::size_t i) {
    Job& job = jobs_[i];
    job.shape = BuildShape(job.description, job.mesh.get(), job.scale, true);
  });
}

bool HullPrebuilds::Take(const ColliderRecord& record, const Mesh* mesh, std::uint64_t meshVersion, const glm::vec3& scale,
                         BuiltShape& shape) {
  for (std::size_t i = 0; i < jobCount_; ++i) {
    Job& job = jobs_[i];
    if (job.record != &record || job.taken) continue;
    if (job.mesh.get() != mesh || job.meshVersion != meshVersion || job.scale != scale) return false;
    shape = std::move(job.shape);
    job.taken = true;
    return true;
  }
  return false;
}

void HullPrebuilds::Clear() {
  for (std::size_t i = 0; i < jobCount_; ++i) {
    jobs_[i].mesh.reset();
    jobs_[i].shape = BuiltShape{};
    jobs_[i].record = nullptr;
  }
  jobCount_ = 0;
}

}  // namespace engine::detail
