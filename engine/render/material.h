#pragma once
// A material: a shader by name plus named parameters (floats, vectors, colours, textures) and a
// main colour (the colour parameter "_Color").
//
// Copying a material makes an independent instance with the same shader and parameters; renderers
// hand out such instances (MeshRenderer::material) so that changing one object does not change
// the shared template material. Setting a shader keeps every parameter, so a parameter set before
// a shader switch is still there after it. Parameters a shader does not declare are kept and
// ignored by it.
//
// A material is transparent (drawn after opaque ones, blended, not casting shadows) when
// `transparent` is set or the main colour's alpha is below 1, so fading a material's alpha works.
//
// Material files (content/materials/*.json):
//   { "shader": "standard", "color": [r, g, b, a],
//     "floats": {"_Glossiness": 0.3}, "vectors": {"_Plane": [0, 1, 0, 0]},
//     "colors": {"_EmissionColor": [0, 0, 0, 1]}, "textures": {"_MainTex": "textures/grid.png"},
//     "transparent": false }
// Every key but "shader" is optional; unknown keys and wrongly typed values are errors naming the
// file and the key.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/color.h"

namespace engine {

class Shader;
class Texture;

class Material {
 public:
  // A material with the "standard" shader and a white main colour.
  Material();
  // Throws std::runtime_error when no shader has that name.
  explicit Material(const std::string& shaderName);
  explicit Material(std::shared_ptr<Shader> shader);
  Material(const Material& other);
  Material& operator=(const Material& other);

  std::string name;

  // The shader; loaded on first use when the material was made with the default constructor.
  const std::shared_ptr<Shader>& shader() const;
  const std::string& shaderName() const { return shaderName_; }
  void SetShader(std::shared_ptr<Shader> shader);
  void SetShader(const std::string& shaderName);  // throws for an unknown name

  // Main colour ("_Color").
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& value) { SetColor("_Color", value); }

  void SetFloat(const std::string& property, float value);
  void SetVector(const std::string& property, const glm::vec4& value);
  void SetColor(const std::string& property, const Color& value);
  void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);
  // Unset parameters read as 0, a zero vector, white and null.
  float GetFloat(const std::string& property) const;
  glm::vec4 GetVector(const std::string& property) const;
  Color GetColor(const std::string& property) const;
  std::shared_ptr<Texture> GetTexture(const std::string& property) const;
  bool HasProperty(const std::string& property) const;

  bool transparent = false;
  bool isTransparent() const { return transparent || color().a < 0.999f; }

  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, glm::vec4, std::less<>>& vectors() const { return vectors_; }
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& textures() const { return textures_; }

  // Changes with every edit of the shader or a parameter (for caches keyed by material state).
  std::uint64_t version() const { return version_; }

  // Reads a material file (see above) under content/; throws std::runtime_error naming the file
  // and the key that is wrong. "materials/" and ".json" may be left out of `path`.
  static std::shared_ptr<Material> Load(const std::string& path);

 private:
  void Touch();

  std::string shaderName_ = "standard";
  mutable std::shared_ptr<Shader> shader_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, glm::vec4, std::less<>> vectors_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::uint64_t version_ = 0;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
