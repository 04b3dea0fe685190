#pragma once
// Registration of the render module: its component types (MeshFilter, MeshRenderer, Camera,
// Light) with their scene-file fields, and the asset loaders for meshes (".gltf" / ".glb"),
// materials (".json" under materials/), shaders (".glsl") and textures (".png").

namespace engine {

class TypeRegistry;

void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace engine
