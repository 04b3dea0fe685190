/*
 * Turns a request for a ring mesh into a glTF file. ParseRingMeshKind maps the kind's name to a
 * value; WriteRingMesh then checks the numbers and the file extension, has the sector generator
 * build an object in a world of its own, takes the mesh from that object, checks its coordinates
 * and saves it. Every check comes before the save, so a refused request leaves the output path
 * untouched.
 */
#include "app/author/mesh_export.h"

#include <cmath>
#include <stdexcept>

#include "authoring/sector_generator.h"
#include "engine/core/world.h"
#include "engine/mesh/gltf.h"
#include "engine/render/mesh_filter.h"

namespace author {
namespace {

// Infinity is above any low bound, so only isfinite stops it. A low of 0 is spelled out as "0"
// because std::to_string would print "0.000000".
void RequireAbove(const char* option, float value, float low) {
  if (!std::isfinite(value) || !(value > low))
    throw std::runtime_error(std::string(option) + " must be a number above " + (low == 0.0f ? "0" : std::to_string(low)));
}

// Sizes that are each finite can still make coordinates that are not (a radius near the largest
// float): a glTF file would hold them as null, which no reader takes.
void RequireFiniteMesh(const engine::Mesh& mesh) {
  // The loop runs over pointers so that the message can tell positions from normals by address.
  for (const auto* attribute : {&mesh.vertices(), &mesh.normals()})
    for (const glm::vec3& value : *attribute)
      if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z))
        throw std::runtime_error(std::string("the mesh's ") + (attribute == &mesh.vertices() ? "positions" : "normals") +
                                 " are too large to be numbers (make --radius, --height or --thickness smaller); nothing is written");
}

}  // namespace

RingMeshKind ParseRingMeshKind(const std::string& name) {
  if (name == "sector") return RingMeshKind::Sector;
  if (name == "hollow") return RingMeshKind::Hollow;
  if (name == "hollow-flat") return RingMeshKind::HollowFlat;
  throw std::runtime_error("mesh kind '" + name + "' is not one of sector, hollow, hollow-flat");
}

RingMeshSummary WriteRingMesh(const RingMeshRequest& request) {
  if (!std::isfinite(request.angle) || request.angle > 360.0f)
    throw std::runtime_error("--angle must be a number of degrees, at most 360");
  // The generator's own segment count decides the lower end of the range, so this check cannot
  // drift from what the generator builds.
  if (authoring::SectorGenerator::SegmentCount(request.angle) <= 0)
    throw std::runtime_error("--angle " + std::to_string(request.angle) + " gives no segments: the sweep needs an angle above 0");
  RequireAbove("--radius", request.radius, 0.0f);
  const bool hollow = request.kind != RingMeshKind::Sector;
  // A plain sector takes neither height nor thickness; their default of 0 would be refused here.
  if (hollow) {
    RequireAbove("--height", request.height, 0.0f);
    RequireAbove("--thickness", request.thickness, 0.0f);
  }
  const std::string extension = request.out.extension().string();
  // The comparison is exact: ".GLB" is refused.
  if (extension != ".gltf" && extension != ".glb")
    throw std::runtime_error("--out '" + request.out.string() + "' must end in .gltf or .glb");

  engine::World world;
  engine::Transform* sector = nullptr;
  const engine::Color white = engine::Color::White();
  // A new kind needs its own case: without one, sector stays null and is dereferenced just below.
  switch (request.kind) {
    case RingMeshKind::Sector:
      sector = authoring::SectorGenerator::CreateSector(request.angle, request.radius, white, nullptr);
      break;
    case RingMeshKind::Hollow:
      sector = authoring::SectorGenerator::CreateHollowCylinder(request.angle, request.radius, request.height,
                                                                request.thickness, white, nullptr);
      break;
    case RingMeshKind::HollowFlat:
      sector = authoring::SectorGenerator::CreateHollowCylinderPlane(request.angle, request.radius, request.height,
                                                                     request.thickness, white, nullptr);
      break;
  }
  // The mesh is reached through an object of the local world, so the world must stay in scope
  // until the counts are taken.
  const engine::Mesh& mesh = *sector->gameObject().GetComponent<engine::MeshFilter>()->GetSharedMesh();
  RequireFiniteMesh(mesh);
  // Written whole through a temporary file; a failure names the file and why.
  engine::SaveGltfMesh(mesh, request.out.string());
  return RingMeshSummary{mesh.vertexCount(), mesh.triangleCount()};
}

}  // namespace author
