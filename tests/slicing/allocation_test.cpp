// A warm cutter allocates nothing: every operator new of this test program is counted while a cut
// runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "slicing/mesh_cutter.h"
#include "support/sample_meshes/sample_meshes.h"

namespace {
// Replaces the program's global operator new and delete with versions that count allocations while
// a flag is up, and uses them to check that a mesh cutter leaves the heap alone once its lists are
// large enough. The flag and the counter are shared by the whole program, so a measurement covers
// one cut at a time, and direct calls to malloc go uncounted.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* Allocate(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, but operator new must return a valid pointer even for size 0, so
  // one byte is asked for.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  const auto a = static_cast<std::size_t>(align);
  // The size is rounded up to a multiple of the alignment, as aligned_alloc asks: 100 bytes at 64
  // become 128.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// An exception leaving a noexcept function would end the program, so failure becomes null here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { try { return Allocate(size); } catch (...) { return nullptr; } }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { try { return Allocate(size); } catch (...) { return nullptr; } }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// Memory from aligned_alloc is released with free too, so every form of delete can be the same.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace slicing {
namespace {

long AllocationsDuring(MeshCutter& cutter, const engine::Mesh& mesh, const Plane& plane) {
  allocations = 0;
  counting = true;
  const bool cut = cutter.SliceMesh(mesh, plane);
  counting = false;
  // Checked only after counting stops, since a failing expectation allocates. A plane that missed
  // the mesh would also count 0, so the cut must have happened.
  EXPECT_TRUE(cut);
  return allocations.load();
}

// Proves that the counter works; otherwise the zeros expected below would mean nothing.
TEST(SlicingAllocation, HookCountsAllocations) {
  allocations = 0;
  counting = true;
  auto* p = new int(3);
  counting = false;
  delete p;
  EXPECT_EQ(allocations.load(), 1);
}

TEST(SlicingAllocation, AWarmCutAllocatesNothing) {
  const Plane plane(testing::BenchNormal(), 0.0f);
  for (const auto& mesh : {testing::Box(), testing::Cylinder(32), testing::UvSphere(32, 16), testing::Icosphere(5)}) {
    // A new cutter for each mesh, so none profits from lists grown by the one before.
    MeshCutter cutter(256);
    AllocationsDuring(cutter, *mesh, plane);  // warms up: lists grow past their 256 places
    EXPECT_EQ(AllocationsDuring(cutter, *mesh, plane), 0) << mesh->name();
    const Plane other(glm::normalize(glm::vec3(0.2f, 1.0f, 0.1f)), 0.01f);
    AllocationsDuring(cutter, *mesh, other);
    EXPECT_EQ(AllocationsDuring(cutter, *mesh, other), 0) << mesh->name();
    // Going back to the first plane must still cost nothing: the lists keep their capacity between
    // cuts.
    EXPECT_EQ(AllocationsDuring(cutter, *mesh, plane), 0) << mesh->name();
  }
}

TEST(SlicingAllocation, TheGameCutterNeverGrowsOnSmallItems) {
  // Built with 256 places, cubes and cylinders are cut without growing a list even the first time.
  MeshCutter cutter(256);
  const Plane plane(testing::BenchNormal(), 0.0f);
  auto box = testing::Box();
  auto cylinder = testing::Cylinder(16);
  // The first cut is already measured, with no warm-up.
  EXPECT_EQ(AllocationsDuring(cutter, *box, plane), 0);
  EXPECT_EQ(AllocationsDuring(cutter, *cylinder, plane), 0);
}

}  // namespace
}  // namespace slicing
