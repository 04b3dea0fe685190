#pragma once
// `slicerun-author mesh`: the procedural ring meshes (authoring/sector_generator.h) as glTF
// files. The mesh is built by the same code the level tools use, then written with the engine's
// glTF writer (positions with their bounds, unit normals, texture coordinates, one primitive).

#include <filesystem>
#include <string>

namespace author {

enum class RingMeshKind { Sector, Hollow, HollowFlat };

struct RingMeshRequest {
  RingMeshKind kind = RingMeshKind::Sector;
  float angle = 0.0f;      // degrees, above 0 and at most 360
  float radius = 0.0f;     // inner radius, above 0
  float height = 0.0f;     // hollow kinds: above 0
  float thickness = 0.0f;  // hollow kinds: above 0
  std::filesystem::path out;  // .gltf or .glb
};

// "sector", "hollow", "hollow-flat"; throws std::runtime_error for another name.
RingMeshKind ParseRingMeshKind(const std::string& name);

// Builds the mesh and writes it whole (through a temporary file); returns the vertex and triangle counts
// for the tool's report. Throws std::runtime_error naming the option at fault, or engine::GltfError
// naming the file that cannot be written.
struct RingMeshSummary {
  std::size_t vertices = 0;
  std::size_t triangles = 0;
};
RingMeshSummary WriteRingMesh(const RingMeshRequest& request);

}  // namespace author
