/*
 * Ties the names used in scene files to the component types and their members, and installs one
 * loader per asset type. Nothing is loaded here: the loaders are only stored, and each runs when
 * an asset of its type is asked for.
 */
#include "engine/render/render_types.h"

#include <stdexcept>

#include "engine/core/asset_ref.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/mesh/gltf.h"
#include "engine/mesh/mesh_uvs.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

void RegisterRenderTypes(TypeRegistry& registry) {
  // The quoted names are separate from the C++ members: a member can be renamed freely, but
  // changing a string changes what scene files must say.
  registry.Register<MeshFilter>("MeshFilter").Field("sharedMesh", &MeshFilter::sharedMesh);
  registry.Register<MeshRenderer>("MeshRenderer")
      .Field("sharedMaterials", &MeshRenderer::sharedMaterials)
      .Field("shadowCasting", &MeshRenderer::shadowCasting)
      .Field("receiveShadows", &MeshRenderer::receiveShadows);
  registry.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane);
  registry.Register<Light>("Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("shadowDistance", &Light::shadowDistance)
      .Field("shadowBias", &Light::shadowBias);

  Assets::RegisterLoader<Mesh>([](const std::string& path) -> std::shared_ptr<Mesh> {
    // The comparison is case-sensitive, so "hut.GLB" is refused.
    if (!path.ends_with(".gltf") && !path.ends_with(".glb"))
      throw std::runtime_error("Mesh '" + path + "': only glTF files (.gltf, .glb) hold meshes");
    auto mesh = LoadGltfMesh(Assets::ResolvePath(path));
    // Pieces of it may be cut, which needs a texture coordinate at every vertex.
    AddPlanarUVsWhenMissing(*mesh);
    return mesh;
  });
  // These pass the path on as given, unlike the mesh loader, because Shader::Load and
  // Texture::Load resolve it themselves.
  Assets::RegisterLoader<Material>([](const std::string& path) { return Material::Load(path); });
  Assets::RegisterLoader<Shader>([](const std::string& path) { return Shader::Load(path); });
  Assets::RegisterLoader<Texture>([](const std::string& path) { return Texture::Load(path); });
}

}  // namespace engine
