/*
 * Holds a shader and named float, vector, colour and texture values, and builds such a set from a
 * JSON file. Each kind of value has its own map, so one name can be present in several at once.
 * Constructors, assignment and the setters here take a number from NextRenderVersion, which marks
 * the contents as changed. Load turns a name into a path, reads and checks the text, sets the
 * shader first and then feeds the remaining keys through the same setters. A problem it detects
 * ends in a runtime_error that names the file.
 */
#include "engine/render/material.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/file_read.h"
#include "engine/core/json_nesting.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/core/version_counter.h"

namespace engine {

Material::Material() : version_(NextRenderVersion()) {}

Material::Material(const std::string& shaderName) : version_(NextRenderVersion()) { SetShader(shaderName); }

Material::Material(std::shared_ptr<Shader> shader) : version_(NextRenderVersion()) { SetShader(std::move(shader)); }

// The copy shares the shader and texture objects through their pointers but takes its own version
// number instead of the source's.
Material::Material(const Material& other)
    : name(other.name),
      transparent(other.transparent),
      shaderName_(other.shaderName_),
      shader_(other.shader_),
      floats_(other.floats_),
      vectors_(other.vectors_),
      colors_(other.colors_),
      textures_(other.textures_),
      version_(NextRenderVersion()) {}

Material& Material::operator=(const Material& other) {
  // Self-assignment changes nothing, so it keeps the present version.
  if (this == &other) return *this;
  name = other.name;
  transparent = other.transparent;
  shaderName_ = other.shaderName_;
  shader_ = other.shader_;
  floats_ = other.floats_;
  vectors_ = other.vectors_;
  colors_ = other.colors_;
  textures_ = other.textures_;
  Touch();
  return *this;
}

void Material::Touch() { version_ = NextRenderVersion(); }

const std::shared_ptr<Shader>& Material::shader() const {
  // Without a shader set, the first call looks one up by shaderName_ and keeps it, leaving
  // version_ alone. The returned reference is to the member itself, so a later SetShader changes
  // what it shows.
  if (!shader_) shader_ = Shader::Find(shaderName_);
  return shader_;
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
  if (!shader) throw std::invalid_argument("Material '" + name + "': the shader to set is null");
  // The name has to be read before the move below, which leaves the parameter null.
  shaderName_ = shader->name();
  shader_ = std::move(shader);
  Touch();
}

void Material::SetShader(const std::string& shaderName) { SetShader(Shader::Find(shaderName)); }

void Material::SetFloat(const std::string& property, float value) {
  floats_[property] = value;
  Touch();
}
void Material::SetVector(const std::string& property, const glm::vec4& value) {
  vectors_[property] = value;
  Touch();
}
void Material::SetColor(const std::string& property, const Color& value) {
  colors_[property] = value;
  Touch();
}
// A null texture is stored like any other: GetTexture then returns null just as for an absent
// name, while HasProperty returns true.
void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
  textures_[property] = std::move(texture);
  Touch();
}

// The getters never insert or throw for an absent name: they return 0, a zero vector, white or
// null. HasProperty tells a stored default from an absent value.
float Material::GetFloat(const std::string& property) const {
  auto found = floats_.find(property);
  return found == floats_.end() ? 0.0f : found->second;
}
glm::vec4 Material::GetVector(const std::string& property) const {
  auto found = vectors_.find(property);
  return found == vectors_.end() ? glm::vec4(0.0f) : found->second;
}
Color Material::GetColor(const std::string& property) const {
  auto found = colors_.find(property);
  return found == colors_.end() ? Color::White() : found->second;
}
std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
  auto found = textures_.find(property);
  return found == textures_.end() ? nullptr : found->second;
}
bool Material::HasProperty(const std::string& property) const {
  return floats_.count(property) || vectors_.count(property) || colors_.count(property) || textures_.count(property);
}

// ---------------------------------------------------------------- material files

namespace {
using nlohmann::json;

// Being noreturn, it lets callers use the checked value straight after the call without an else
// branch.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw std::runtime_error("Material file '" + path + "': " + what);
}

// Three numbers leave w at defaultW: [1, 0.5, 0] with defaultW 1 gives (1, 0.5, 0, 1). Load passes
// 1 for colours, making them opaque, and 0 for vectors.
glm::vec4 ReadFour(const json& value, const std::string& path, const std::string& key, float defaultW) {
  if (!value.is_array() || value.size() < 3 || value.size() > 4)
    Fail(path, "\"" + key + "\" must be a list of 3 or 4 numbers");
  glm::vec4 result(0.0f, 0.0f, 0.0f, defaultW);
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number()) Fail(path, "\"" + key + "\" must be a list of 3 or 4 numbers");
    result[static_cast<int>(i)] = value[i].get<float>();
  }
  return result;
}

// The key must exist in root, since operator[] on a const json does not add a missing one; Load
// calls this only for keys it is iterating over. The result refers into root and lives no longer
// than it.
const json& ReadObject(const json& root, const char* key, const std::string& path) {
  const json& value = root[key];
  if (!value.is_object()) Fail(path, std::string("\"") + key + "\" must be an object of named values");
  return value;
}

// "CollectableMats/Build" -> "materials/CollectableMats/Build.json".
std::string MaterialFilePath(const std::string& path) {
  std::string file = path;
  if (!file.ends_with(".json")) file += ".json";
  // A leading slash marks a path to keep as it is, so "/tmp/a" becomes "/tmp/a.json" without the
  // folder in front.
  if (!file.starts_with("materials/") && !file.starts_with("/")) file = "materials/" + file;
  return file;
}
}  // namespace

std::shared_ptr<Material> Material::Load(const std::string& requested) {
  const std::string path = MaterialFilePath(requested);
  std::string text;
  try {
    text = ReadWholeFile(Assets::ResolvePath(path), FileKind::kJsonDocument);
  } catch (const FileReadError& error) {
    throw std::runtime_error("Material file '" + path + "' cannot be read: " + error.problem());
  }
  // Nesting is checked on the raw text, before the parser builds anything from it.
  if (const std::string problem = JsonNestingProblem(text); !problem.empty()) Fail(path, problem);
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& error) {
    Fail(path, std::string("not valid JSON: ") + error.what());
  }
  if (!root.is_object()) Fail(path, "the file must hold one JSON object");
  if (!root.contains("shader") || !root["shader"].is_string()) Fail(path, "\"shader\" (a shader name) is missing");
  if (const std::string problem = Assets::ReferenceProblem(root["shader"].get<std::string>()); !problem.empty())
    Fail(path, "\"shader\": the shader " + problem);

  auto material = std::make_shared<Material>();
  // The name is the last path part without its ending. The 6 covers the slash and the five
  // characters of ".json": "materials/Build.json" has 20 characters and its last slash at 9, so 20
  // - 9 - 6 = 5 characters from index 10 give "Build".
  material->name = path.substr(path.find_last_of('/') + 1, path.size() - path.find_last_of('/') - 6);
  try {
    material->SetShader(root["shader"].get<std::string>());
  } catch (const std::exception& error) {
    // The error is thrown again with the file's path in front, as a failed shader lookup need not
    // know which material asked.
    Fail(path, std::string("\"shader\": ") + error.what());
  }
  // The shader is already set, so its key is skipped. A throw anywhere in this loop releases the
  // half-filled material, so callers receive a complete one or none.
  for (const auto& [key, value] : root.items()) {
    if (key == "shader") continue;
    if (key == "color") {
      material->SetColor(ReadFour(value, path, key, 1.0f));
    } else if (key == "transparent") {
      if (!value.is_boolean()) Fail(path, "\"transparent\" must be true or false");
      material->transparent = value.get<bool>();
    } else if (key == "floats") {
      for (const auto& [name, number] : ReadObject(root, "floats", path).items()) {
        if (!number.is_number()) Fail(path, "\"floats\"." + name + " must be a number");
        material->SetFloat(name, number.get<float>());
      }
    } else if (key == "vectors") {
      for (const auto& [name, vector] : ReadObject(root, "vectors", path).items())
        material->SetVector(name, ReadFour(vector, path, "vectors." + name, 0.0f));
    } else if (key == "colors") {
      for (const auto& [name, colour] : ReadObject(root, "colors", path).items())
        material->SetColor(name, Color(ReadFour(colour, path, "colors." + name, 1.0f)));
    } else if (key == "textures") {
      for (const auto& [name, texturePath] : ReadObject(root, "textures", path).items()) {
        if (!texturePath.is_string()) Fail(path, "\"textures\"." + name + " must be a path under content/");
        if (const std::string problem = Assets::ReferenceProblem(texturePath.get<std::string>()); !problem.empty())
          Fail(path, "\"textures\"." + name + ": the image " + problem);
        // Only the loading is wrapped: the checks above already throw with the file and property
        // named, and catching those here would add the prefix twice.
        try {
          material->SetTexture(name, Assets::Load<Texture>(texturePath.get<std::string>()));
        } catch (const std::exception& error) {
          Fail(path, "\"textures\"." + name + ": " + error.what());
        }
      }
    } else {
      // Unknown keys are refused, so a misspelt one is reported instead of silently losing its
      // value.
      Fail(path, "unknown key \"" + key + "\" (known: shader, color, floats, vectors, colors, textures, transparent)");
    }
  }
  return material;
}

}  // namespace engine
