#pragma once
// Sample meshes for the cutter's tests and benchmarks, all closed and wound so that triangle
// (a, b, c) faces cross(b - a, c - a), outwards. Local space, unit-sized around the origin.

#include <vector>

#include <glm/glm.hpp>

#include "engine/mesh/mesh.h"

namespace slicing::testing {

engine::MeshPtr MakeMesh(const std::vector<glm::vec3>& v, const std::vector<glm::vec3>& n,
                         const std::vector<glm::vec2>& uv, const std::vector<int>& tris,
                         const char* name = "mesh");

// Axis-aligned box centred at `centre`, flat shaded: 4 vertices and 2 triangles per face (24, 12).
engine::MeshPtr Box(glm::vec3 size = glm::vec3(1.0f), glm::vec3 centre = glm::vec3(0.0f));

// Closed cylinder along y: `segments` around, radius 0.5, from y = -1 to 1; the side has a seam of
// duplicated vertices and each cap a centre vertex (32 segments: 134 vertices, 128 triangles).
engine::MeshPtr Cylinder(int segments = 32, float radius = 0.5f, float halfHeight = 1.0f);

// UV sphere: `segments` around, `rings` from pole to pole, (segments + 1) x (rings + 1) vertices
// (32 x 16: 561), no degenerate triangles at the poles (32 x 16: 960 triangles).
engine::MeshPtr UvSphere(int segments = 32, int rings = 16, float radius = 0.5f);

// Icosphere of radius 0.5: the icosahedron subdivided `levels` times (5: 10,242 vertices, 20,480
// triangles), shared vertices with smooth normals and spherical UVs. It is turned by a small
// rotation so that no vertex lies exactly on a plane through the centre with a simple normal
// (the plain orientation puts the edge midpoint (0, 0, 1) on such planes).
engine::MeshPtr Icosphere(int levels = 5, float radius = 0.5f);

// The benchmark's plane: through the centre, normal (1, 0.05, 0) normalised.
glm::vec3 BenchNormal();

}  // namespace slicing::testing
