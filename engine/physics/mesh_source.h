#pragma once
// Where the physics finds an object's mesh (to fit new colliders and to build mesh colliders).
// The render module sets the source when it registers its types, answering with the mesh its
// MeshFilter holds; without a source (or when it returns null) colliders use their unit defaults.

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/bounds.h"

namespace engine {

class GameObject;
class Mesh;

using MeshSource = std::function<std::shared_ptr<const Mesh>(const GameObject& object)>;

// Replaces the source (an empty function removes it) and returns the previous one.
MeshSource SetMeshSource(MeshSource source);
// The object's mesh according to the source, or null.
std::shared_ptr<const Mesh> FindObjectMesh(const GameObject& object);
// The local bounds of the object's mesh, when it has one with vertices.
std::optional<Bounds> FindObjectMeshBounds(const GameObject& object);

}  // namespace engine
