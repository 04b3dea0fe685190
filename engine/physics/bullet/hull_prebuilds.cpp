#include "engine/physics/bullet/hull_prebuilds.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/mesh/mesh.h"

namespace engine::detail {
namespace {
constexpr std::size_t kLargeHullVertices = 64;
}  // namespace

HullPrebuilds::~HullPrebuilds() { CollectAll(); }

void HullPrebuilds::Job::Work() {
  shape = HullOfPoints(points);
}

std::size_t HullPrebuilds::AddJobs(const std::vector<std::unique_ptr<ColliderRecord>>& colliders, std::size_t first) {
  std::size_t added = 0;
  for (std::size_t i = first; i < colliders.size(); ++i) {
    const ColliderRecord* record = colliders[i].get();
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
    // The scale the Sync takes for a new or moved collider; when it keeps an older one instead,
    // Take finds no match and the Sync builds the hull itself.
    const glm::vec3 scale = record->collider->transform().lossyScale();
    if (!BuildsHull(description, description.mesh, scale, true)) continue;  // the Sync says what is wrong
    bool have = false;
    for (std::size_t j = 0; j < jobCount_ && !have; ++j) {
      const Job& job = *jobs_[j];
      have = job.record == record && job.mesh.get() == description.mesh && job.meshVersion == description.meshVersion &&
             job.scale == scale;
    }
    if (have) continue;
    std::shared_ptr<const Mesh> mesh = record->collider->ShapeMesh();
    if (mesh.get() != description.mesh) continue;  // the collider changed its mind: leave it to the Sync
    if (jobCount_ == jobs_.size()) jobs_.push_back(std::make_unique<Job>());
    Job& job = *jobs_[jobCount_++];
    job.record = record;
    job.mesh = std::move(mesh);
    job.meshVersion = description.meshVersion;
    job.scale = scale;
    HullPoints(*job.mesh, scale, job.points);
    job.stage = Job::Stage::Waiting;
    ++added;
  }
  return added;
}

void HullPrebuilds::PostWaiting() {
  for (std::size_t i = 0; i < jobCount_; ++i) {
    Job& job = *jobs_[i];
    if (job.stage != Job::Stage::Waiting) continue;
    WorkCrew::Shared().Post(job, job.points.size());
    job.stage = Job::Stage::Posted;
  }
}

void HullPrebuilds::Post(const std::vector<std::unique_ptr<ColliderRecord>>& colliders, std::size_t first) {
  if (AddJobs(colliders, first) > 0) PostWaiting();
}

void HullPrebuilds::Prepare(const std::vector<std::unique_ptr<ColliderRecord>>& colliders) {
  AddJobs(colliders, 0);
  if (jobCount_ == 1 && jobs_[0]->stage == Job::Stage::Waiting) {  // one hull is built as fast by the Sync itself
    Clear();
    return;
  }
  PostWaiting();
  CollectAll();
}

void HullPrebuilds::CollectAll() {
  collecting_.clear();
  for (std::size_t i = 0; i < jobCount_; ++i)
    if (jobs_[i]->stage == Job::Stage::Posted) collecting_.push_back(jobs_[i].get());
  if (collecting_.empty()) return;
  // The caller does the largest of those no worker has begun first.
  std::stable_sort(collecting_.begin(), collecting_.end(), [](const WorkCrew::Task* a, const WorkCrew::Task* b) {
    return static_cast<const Job*>(a)->points.size() > static_cast<const Job*>(b)->points.size();
  });
  WorkCrew::Shared().Collect(collecting_);
  for (std::size_t i = 0; i < jobCount_; ++i)
    if (jobs_[i]->stage == Job::Stage::Posted) jobs_[i]->stage = Job::Stage::Built;
}

bool HullPrebuilds::Take(const ColliderRecord& record, const Mesh* mesh, std::uint64_t meshVersion, const glm::vec3& scale,
                         BuiltShape& shape) {
  for (std::size_t i = 0; i < jobCount_; ++i) {
    Job& job = *jobs_[i];
    if (job.record != &record || job.stage != Job::Stage::Built) continue;
    if (job.mesh.get() != mesh || job.meshVersion != meshVersion || job.scale != scale) continue;
    if (!job.shape.error.empty()) return false;  // the Sync builds it again and names the mesh
    shape = std::move(job.shape);
    job.stage = Job::Stage::Taken;
    return true;
  }
  return false;
}

void HullPrebuilds::Clear() {
  CollectAll();
  for (std::size_t i = 0; i < jobCount_; ++i) {
    Job& job = *jobs_[i];
    job.mesh.reset();
    job.shape = BuiltShape{};
    job.record = nullptr;
  }
  jobCount_ = 0;
}

}  // namespace engine::detail
