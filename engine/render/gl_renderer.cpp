#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/gl_program.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/mesh/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

constexpr int kShadowMapSize = 2048;
constexpr GLuint kShadowUnit = 0;  // texture unit of the shadow map; material textures follow

// Drawn when a shader does not compile, so the fault is visible and named once in the log.
constexpr const char* kFallbackSource = R"(
precision highp float;
uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
#ifdef VERTEX_STAGE
layout(location = 0) in vec3 a_Position;
void main() { gl_Position = u_ViewProjection * u_Model * vec4(a_Position, 1.0); }
#endif
#ifdef FRAGMENT_STAGE
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
)";

struct Program {
  GLuint id = 0;
  GLint model = -1, normalMatrix = -1, viewProjection = -1, cameraPosition = -1;
  GLint lightDirection = -1, lightColor = -1, ambient = -1;
  GLint shadowMatrix = -1, shadowStrength = -1, shadowBias = -1, shadowTexel = -1, shadowMap = -1;
  GLint time = -1;
  std::vector<std::pair<std::string, GLuint>> samplers;  // material sampler name, texture unit
  std::unordered_map<std::string, GLint> parameters;     // material parameter locations, filled lazily

  GLint Location(const std::string& name) {
    auto found = parameters.find(name);
    if (found != parameters.end()) return found->second;
    const GLint location = glGetUniformLocation(id, name.c_str());
    parameters.emplace(name, location);
    return location;
  }
};

struct ShaderPrograms {
  std::shared_ptr<Shader> shader;  // keeps the key alive
  Program main, shadow;
};

struct GpuMesh {
  std::weak_ptr<Mesh> source;
  std::uint64_t version = 0;
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
  std::vector<std::pair<GLsizei, GLsizei>> subMeshes;  // first index, index count
};

struct GpuTexture {
  std::weak_ptr<Texture> source;
  std::uint64_t version = 0;
  GLuint id = 0;
};

struct DrawItem {
  const MeshRenderer* renderer;
  Material* material;
  const GpuMesh* mesh;
  int subMesh;
  float distance;  // to the camera, for sorting transparent items back to front
};

// Compiles and links `source` with the given defines; returns 0 and fills `error` on failure.
GLuint BuildProgram(const std::string& source, const char* extraDefines, std::string& error) {
  const std::string vertexText = std::string(kGlslVersionLine) + "#define VERTEX_STAGE\n" + extraDefines + source;
  const std::string fragmentText = std::string(kGlslVersionLine) + "#define FRAGMENT_STAGE\n" + extraDefines + source;
  return BuildGlProgram(vertexText.c_str(), fragmentText.c_str(), error);
}

void DescribeProgram(Program& program) {
  const GLuint id = program.id;
  program.model = glGetUniformLocation(id, "u_Model");
  program.normalMatrix = glGetUniformLocation(id, "u_NormalMatrix");
  program.viewProjection = glGetUniformLocation(id, "u_ViewProjection");
  program.cameraPosition = glGetUniformLocation(id, "u_CameraPosition");
  program.lightDirection = glGetUniformLocation(id, "u_LightDirection");
  program.lightColor = glGetUniformLocation(id, "u_LightColor");
  program.ambient = glGetUniformLocation(id, "u_Ambient");
  program.shadowMatrix = glGetUniformLocation(id, "u_ShadowMatrix");
  program.shadowStrength = glGetUniformLocation(id, "u_ShadowStrength");
  program.shadowBias = glGetUniformLocation(id, "u_ShadowBias");
  program.shadowTexel = glGetUniformLocation(id, "u_ShadowTexel");
  program.shadowMap = glGetUniformLocation(id, "u_ShadowMap");
  program.time = glGetUniformLocation(id, "u_Time");

  // Every 2D sampler gets a fixed texture unit after the shadow map's.
  glUseProgram(id);
  if (program.shadowMap >= 0) glUniform1i(program.shadowMap, static_cast<GLint>(kShadowUnit));
  GLint count = 0;
  glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
  GLuint unit = kShadowUnit + 1;
  for (GLint i = 0; i < count; ++i) {
    char name[128];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(id, static_cast<GLuint>(i), sizeof name, &length, &size, &type, name);
    if (type != GL_SAMPLER_2D) continue;
    glUniform1i(glGetUniformLocation(id, name), static_cast<GLint>(unit));
    program.samplers.emplace_back(std::string(name, static_cast<std::size_t>(length)), unit);
    ++unit;
  }
}

// The state every frame's drawing starts from: the UI overlay and the previous frame may have
// left scissoring, culling, blending or masks changed.
void SetDrawingState() {
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

}  // namespace

struct GlRenderer::State {
  std::unordered_map<const Shader*, ShaderPrograms> programs;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  Program fallback;
  bool fallbackTried = false;
  Program sky;
  bool skyTried = false;
  bool shadowMapTried = false;
  GLuint emptyVao = 0;  // for the sky's attribute-less triangle
  GLuint whiteTexture = 0;
  GLuint shadowFramebuffer = 0, shadowTexture = 0;
  std::vector<float> vertexStaging;
  std::vector<std::uint32_t> indexStaging;
  std::vector<DrawItem> opaque, transparent, casters;
  Material defaultMaterial;
  long long frames = 0;

  // Frame values shared by every draw.
  glm::mat4 viewProjection{1.0f}, lightViewProjection{1.0f}, shadowMatrix{1.0f};
  glm::vec3 cameraPosition{0.0f}, lightDirection{0.0f, -1.0f, 0.0f}, lightColor{0.0f}, ambient{0.0f};
  float time = 0.0f;  // the world's scaled seconds, for animated materials
  float shadowStrength = 0.0f, shadowBias = 0.002f;
  bool shadowsOn = false;
#ifndef __EMSCRIPTEN__
  // The fence after the last shown frame's drawing, until the next frame has waited for it.
  GLsync shownFrame = nullptr;
#endif

  // The magenta program, built the first time a shader does not compile.
  const Program& Fallback() {
    if (fallback.id || fallbackTried) return fallback;
    fallbackTried = true;
    std::string error;
    fallback.id = BuildProgram(kFallbackSource, "", error);
    if (fallback.id) DescribeProgram(fallback);
    else Log("The fallback shader does not compile: " + error);
    return fallback;
  }

  // The sky's program, built the first time a frame draws the sky (a splash of UI alone never
  // does); false when it does not build, and the sky is then one colour.
  bool Sky() {
    if (sky.id || skyTried) return sky.id != 0;
    skyTried = true;
    std::string error;
    try {
      auto shader = Shader::Find("sky");
      sky.id = BuildProgram(shader->source(), "", error);
      if (!sky.id) Log("Shader 'sky' does not compile (" + error + "); the sky is one colour");
    } catch (const std::exception& exception) {
      Log(std::string(exception.what()) + "; the sky is one colour");
    }
    return sky.id != 0;
  }

  // The shadow map (a 2048 x 2048 depth texture and its framebuffer: 16 MB the GL clears when
  // made), made the first time a frame casts shadows; false when the GL cannot draw into it.
  bool ShadowMap() {
    if (shadowFramebuffer || shadowMapTried) return shadowFramebuffer != 0;
    shadowMapTried = true;
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // Depth only (glDrawBuffers is the form both GL 3.3 and ES 3.0 have).
    const GLenum noColour = GL_NONE;
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log("The shadow map framebuffer is incomplete; drawing without shadows");
      glDeleteFramebuffers(1, &shadowFramebuffer);
      shadowFramebuffer = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return shadowFramebuffer != 0;
  }

  // The sky's triangle, as DrawFrame draws it after the opaque scene.
  void DrawSky(const SkySettings& settings) {
    glUseProgram(sky.id);
    const glm::mat4 inverse = glm::inverse(viewProjection);
    glUniformMatrix4fv(glGetUniformLocation(sky.id, "u_InverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(glGetUniformLocation(sky.id, "u_CameraPosition"), 1, glm::value_ptr(cameraPosition));
    glUniform3f(glGetUniformLocation(sky.id, "u_SkyTop"), settings.top.r, settings.top.g, settings.top.b);
    glUniform3f(glGetUniformLocation(sky.id, "u_SkyHorizon"), settings.horizon.r, settings.horizon.g, settings.horizon.b);
    glUniform3f(glGetUniformLocation(sky.id, "u_SkyGround"), settings.ground.r, settings.ground.g, settings.ground.b);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
  }

  ShaderPrograms& ProgramsFor(const std::shared_ptr<Shader>& shader) {
    auto found = programs.find(shader.get());
    if (found != programs.end()) return found->second;
    ShaderPrograms& entry = programs[shader.get()];
    entry.shader = shader;
    std::string error;
    entry.main.id = BuildProgram(shader->source(), "", error);
    if (entry.main.id) entry.shadow.id = BuildProgram(shader->source(), "#define SHADOW_PASS\n", error);
    if (!entry.main.id || !entry.shadow.id) {
      Log("Shader '" + shader->name() + "' does not compile (" + error + "); its materials are drawn magenta");
      if (entry.main.id) glDeleteProgram(entry.main.id);
      entry.main = Fallback();
      entry.shadow = Fallback();
      return entry;
    }
    DescribeProgram(entry.main);
    DescribeProgram(entry.shadow);
    return entry;
  }

  const GpuMesh& Upload(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& gpu = meshes[mesh.get()];
    if (gpu.vao && gpu.source.lock() == mesh && gpu.version == mesh->version()) return gpu;
    if (!gpu.vao) {
      glGenVertexArrays(1, &gpu.vao);
      glGenBuffers(1, &gpu.vertexBuffer);
      glGenBuffers(1, &gpu.indexBuffer);
    }
    gpu.source = mesh;
    gpu.version = mesh->version();

    // Interleaved: position 3, normal 3, uv 2, colour 4. Missing attributes get neutral values.
    constexpr std::size_t kFloats = 12;
    const std::size_t count = mesh->vertexCount();
    const bool hasNormals = mesh->normals().size() == count, hasUV = mesh->uv().size() == count,
               hasColors = mesh->colors().size() == count;
    vertexStaging.resize(count * kFloats);
    for (std::size_t i = 0; i < count; ++i) {
      float* v = &vertexStaging[i * kFloats];
      const glm::vec3& p = mesh->vertices()[i];
      const glm::vec3 n = hasNormals ? mesh->normals()[i] : glm::vec3(0, 1, 0);
      const glm::vec2 t = hasUV ? mesh->uv()[i] : glm::vec2(0.0f);
      const glm::vec4 c = hasColors ? mesh->colors()[i] : glm::vec4(1.0f);
      v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = n.x, v[4] = n.y, v[5] = n.z;
      v[6] = t.x, v[7] = t.y, v[8] = c.r, v[9] = c.g, v[10] = c.b, v[11] = c.a;
    }
    indexStaging.clear();
    gpu.subMeshes.clear();
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
      const auto& triangles = mesh->GetTriangles(s);
      gpu.subMeshes.emplace_back(static_cast<GLsizei>(indexStaging.size()), static_cast<GLsizei>(triangles.size()));
      indexStaging.insert(indexStaging.end(), triangles.begin(), triangles.end());
    }

    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexStaging.size() * sizeof(float)), vertexStaging.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexStaging.size() * sizeof(std::uint32_t)),
                 indexStaging.data(), GL_STATIC_DRAW);
    const GLsizei stride = kFloats * sizeof(float);
    const int sizes[4] = {3, 3, 2, 4};
    std::size_t offset = 0;
    for (GLuint attribute = 0; attribute < 4; ++attribute) {
      glEnableVertexAttribArray(attribute);
      glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offset * sizeof(float)));
      offset += static_cast<std::size_t>(sizes[attribute]);
    }
    glBindVertexArray(0);
    return gpu;
  }

  // The GL texture of `texture`, uploaded through `unit` when it is new or changed.
  GLuint TextureFor(const std::shared_ptr<Texture>& texture, GLuint unit) {
    if (!texture) return whiteTexture;
    GpuTexture& gpu = textures[texture.get()];
    if (gpu.id && gpu.source.lock() == texture && gpu.version == texture->version()) return gpu.id;
    if (!gpu.id) glGenTextures(1, &gpu.id);
    gpu.source = texture;
    gpu.version = texture->version();
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return gpu.id;
  }

  // Frees GPU copies whose meshes and textures are gone.
  void CollectGarbage() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.source.expired()) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vertexBuffer);
        glDeleteBuffers(1, &it->second.indexBuffer);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (it->second.source.expired()) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  void SetFrameUniforms(Program& program, bool shadowPass) {
    glUseProgram(program.id);
    const glm::mat4& matrix = shadowPass ? lightViewProjection : viewProjection;
    if (program.viewProjection >= 0) glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(matrix));
    if (program.cameraPosition >= 0) glUniform3fv(program.cameraPosition, 1, glm::value_ptr(cameraPosition));
    if (program.lightDirection >= 0) glUniform3fv(program.lightDirection, 1, glm::value_ptr(lightDirection));
    if (program.lightColor >= 0) glUniform3fv(program.lightColor, 1, glm::value_ptr(lightColor));
    if (program.ambient >= 0) glUniform3fv(program.ambient, 1, glm::value_ptr(ambient));
    if (program.shadowMatrix >= 0) glUniformMatrix4fv(program.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    if (program.shadowBias >= 0) glUniform1f(program.shadowBias, shadowBias);
    if (program.shadowTexel >= 0) glUniform2f(program.shadowTexel, 1.0f / kShadowMapSize, 1.0f / kShadowMapSize);
    if (program.time >= 0) glUniform1f(program.time, time);
  }

  void SetMaterial(Program& program, const Material& material) {
    for (const auto& [name, value] : material.floats()) {
      const GLint location = program.Location(name);
      if (location >= 0) glUniform1f(location, value);
    }
    for (const auto& [name, value] : material.vectors()) {
      const GLint location = program.Location(name);
      if (location >= 0) glUniform4fv(location, 1, glm::value_ptr(value));
    }
    const GLint mainColor = program.Location("_Color");
    if (mainColor >= 0 && !material.colors().count("_Color")) glUniform4f(mainColor, 1, 1, 1, 1);
    for (const auto& [name, value] : material.colors()) {
      const GLint location = program.Location(name);
      if (location >= 0) glUniform4fv(location, 1, glm::value_ptr(static_cast<const glm::vec4&>(value)));
    }
    for (const auto& [name, unit] : program.samplers) {
      auto found = material.textures().find(name);
      const GLuint texture = found == material.textures().end() ? whiteTexture : TextureFor(found->second, unit);
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, texture);
    }
  }

  // A triangle of a few pixels in the lower left corner of clip space (drawn with identity
  // matrices), in the vertex layout that Upload gives every mesh.
  GLuint warmUpVao = 0, warmUpVertexBuffer = 0, warmUpIndexBuffer = 0;
  void DrawWarmUpTriangle(Program& program) {
    if (!warmUpVao) {
      const float corner = -1.0f, reach = 0.02f;
      const float vertices[3 * 12] = {
          corner,         corner,         0.0f, 0, 0, 1, 0, 0, 1, 1, 1, 1,  //
          corner + reach, corner,         0.0f, 0, 0, 1, 1, 0, 1, 1, 1, 1,  //
          corner,         corner + reach, 0.0f, 0, 0, 1, 0, 1, 1, 1, 1, 1,
      };
      const std::uint32_t indices[3] = {0, 1, 2};
      glGenVertexArrays(1, &warmUpVao);
      glGenBuffers(1, &warmUpVertexBuffer);
      glGenBuffers(1, &warmUpIndexBuffer);
      glBindVertexArray(warmUpVao);
      glBindBuffer(GL_ARRAY_BUFFER, warmUpVertexBuffer);
      glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, warmUpIndexBuffer);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
      const int sizes[4] = {3, 3, 2, 4};
      std::size_t offset = 0;
      for (GLuint attribute = 0; attribute < 4; ++attribute) {
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, 12 * sizeof(float),
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<std::size_t>(sizes[attribute]);
      }
    }
    const glm::mat4 identity(1.0f);
    glUseProgram(program.id);
    if (program.model >= 0) glUniformMatrix4fv(program.model, 1, GL_FALSE, glm::value_ptr(identity));
    if (program.viewProjection >= 0) glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(identity));
    SetMaterial(program, defaultMaterial);
    glBindVertexArray(warmUpVao);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
  }

  void WarmUp(ShaderPrograms& entry, glm::ivec2 size, bool opaque, bool transparent) {
    SetDrawingState();
    // The shadow pass, as DrawFrame sets it up (its next pass clears the map first).
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (opaque && ShadowMap() && entry.shadow.id) {
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
      glViewport(0, 0, kShadowMapSize, kShadowMapSize);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.5f, 3.0f);
      DrawWarmUpTriangle(entry.shadow);
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
    // The lit pass, opaque then transparent, into the default framebuffer (cleared next).
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glFlush();  // as DrawFrame does
    if (opaque && entry.main.id) DrawWarmUpTriangle(entry.main);
    if (transparent && entry.main.id) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      DrawWarmUpTriangle(entry.main);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
  }

  void Draw(Program& program, const DrawItem& item, bool shadowPass) {
    const glm::mat4& model = item.renderer->drawMatrix();
    if (program.model >= 0) glUniformMatrix4fv(program.model, 1, GL_FALSE, glm::value_ptr(model));
    if (program.normalMatrix >= 0) {
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
      glUniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    }
    if (!shadowPass && program.shadowStrength >= 0)
      glUniform1f(program.shadowStrength, shadowsOn && item.renderer->receiveShadows ? shadowStrength : 0.0f);
    const auto [first, count] = item.mesh->subMeshes[static_cast<std::size_t>(item.subMesh)];
    if (count == 0) return;
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(first) * sizeof(std::uint32_t)));
  }

  // Draws items, switching program and material only when they change.
  void DrawList(const std::vector<DrawItem>& items, bool shadowPass) {
    const Shader* currentShader = nullptr;
    const Material* currentMaterial = nullptr;
    Program* program = nullptr;
    for (const DrawItem& item : items) {
      const std::shared_ptr<Shader>& shader = item.material->shader();
      if (shader.get() != currentShader) {
        ShaderPrograms& programs = ProgramsFor(shader);
        program = shadowPass ? &programs.shadow : &programs.main;
        SetFrameUniforms(*program, shadowPass);
        currentShader = shader.get();
        currentMaterial = nullptr;
      }
      if (item.material != currentMaterial) {
        SetMaterial(*program, *item.material);
        currentMaterial = item.material;
      }
      Draw(*program, item, shadowPass);
    }
  }
};

// The sky's program and the shadow map are made when first drawn with (or prepared): a window
// that opens on a splash of UI draws its first frame without either.
GlRenderer::GlRenderer() : state_(std::make_unique<State>()) {
  State& s = *state_;
  glGenVertexArrays(1, &s.emptyVao);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s.whiteTexture);
  glBindTexture(GL_TEXTURE_2D, s.whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
}

GlRenderer::~GlRenderer() {
  State& s = *state_;
#ifndef __EMSCRIPTEN__
  if (s.shownFrame) glDeleteSync(s.shownFrame);
#endif
  for (auto& [shader, entry] : s.programs) {
    if (entry.main.id && entry.main.id != s.fallback.id) glDeleteProgram(entry.main.id);
    if (entry.shadow.id && entry.shadow.id != s.fallback.id) glDeleteProgram(entry.shadow.id);
  }
  for (auto& [mesh, gpu] : s.meshes) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vertexBuffer);
    glDeleteBuffers(1, &gpu.indexBuffer);
  }
  for (auto& [texture, gpu] : s.textures) glDeleteTextures(1, &gpu.id);
  if (s.fallback.id) glDeleteProgram(s.fallback.id);
  if (s.warmUpVao) {
    glDeleteVertexArrays(1, &s.warmUpVao);
    glDeleteBuffers(1, &s.warmUpVertexBuffer);
    glDeleteBuffers(1, &s.warmUpIndexBuffer);
  }
  if (s.sky.id) glDeleteProgram(s.sky.id);
  glDeleteVertexArrays(1, &s.emptyVao);
  glDeleteTextures(1, &s.whiteTexture);
  if (s.shadowTexture) glDeleteTextures(1, &s.shadowTexture);
  if (s.shadowFramebuffer) glDeleteFramebuffers(1, &s.shadowFramebuffer);
}

namespace {
// An orthographic light view around the camera's view up to `distance`, snapped to shadow-map
// texels so the shadows do not shimmer while the camera moves.
glm::mat4 LightViewProjection(const Camera& camera, const glm::vec3& lightDirection, float distance) {
  const float reach = std::min(distance, camera.farClipPlane);
  glm::vec3 corners[8];
  int n = 0;
  for (float depth : {camera.nearClipPlane, reach})
    for (float x : {0.0f, 1.0f})
      for (float y : {0.0f, 1.0f}) corners[n++] = camera.ViewportToWorldPoint(glm::vec3(x, y, depth));
  glm::vec3 center(0.0f);
  for (const auto& corner : corners) center += corner / 8.0f;
  float radius = 0.0f;
  for (const auto& corner : corners) radius = std::max(radius, glm::length(corner - center));
  radius = std::ceil(radius);

  const glm::vec3 up = std::abs(lightDirection.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const float back = radius + 100.0f;  // casters behind the view still throw shadows into it
  glm::mat4 view = glm::lookAt(center - lightDirection * back, center, up);
  // Snap the centre to whole texels in the light's view.
  const float texel = 2.0f * radius / kShadowMapSize;
  glm::vec4 origin = view * glm::vec4(center, 1.0f);
  const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
  view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * view;
  const glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, back + radius);
  return projection * view;
}
}  // namespace

FrameStatistics GlRenderer::DrawFrame(glm::ivec2 size, const Camera* camera, const Light* light,
                                      const SkySettings& sky, const std::vector<MeshRenderer*>& renderers) {
  State& s = *state_;
  FrameStatistics statistics;
  if (++s.frames % 120 == 0) s.CollectGarbage();

  // State the overlays of the previous frame may have changed.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  SetDrawingState();
  glViewport(0, 0, size.x, size.y);
  glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!camera || size.x <= 0 || size.y <= 0) {
    // The clears are handed to the GL before the overlays draw over them, as they are before a
    // lit pass: after a splash of such frames without, llvmpipe took 50 ms instead of 3 for the
    // next scene's first shadow pass.
    glFlush();
    return statistics;
  }

  s.viewProjection = camera->drawnViewProjectionMatrix();
  s.cameraPosition = camera->drawnPosition();
  // Game time, so a paused game stills its animated materials; wrapped to keep float precision.
  s.time = static_cast<float>(std::fmod(camera->world().time().time, 3600.0));
  s.ambient = glm::vec3(sky.ambient);
  s.lightColor = glm::vec3(0.0f);
  s.shadowsOn = false;
  if (light) {
    s.lightDirection = glm::normalize(light->transform().forward());
    s.lightColor = glm::vec3(light->color) * light->intensity;
    s.shadowsOn = light->shadows && light->shadowStrength > 0.0f && s.ShadowMap();
    s.shadowStrength = light->shadowStrength;
    s.shadowBias = light->shadowBias;
  }

  // Sort what the camera sees into opaque and transparent items; collect shadow casters: those
  // in the light's box around the view, as the shadow map clips away everything outside it.
  glm::vec4 planes[6];
  ExtractFrustumPlanes(s.viewProjection, planes);
  glm::vec4 lightPlanes[6]{};  // read only when shadows are on, which sets them
  if (s.shadowsOn) {
    s.lightViewProjection = LightViewProjection(*camera, s.lightDirection, light->shadowDistance);
    ExtractFrustumPlanes(s.lightViewProjection, lightPlanes);
  }
  s.opaque.clear();
  s.transparent.clear();
  s.casters.clear();
  for (MeshRenderer* renderer : renderers) {
    if (!renderer->isActiveAndEnabled()) continue;
    MeshFilter* filter = renderer->meshFilter();
    if (!filter || !filter->GetSharedMesh() || filter->GetSharedMesh()->vertexCount() == 0) continue;
    const Bounds box = renderer->bounds();
    const bool seen = BoxInFrustum(box, planes);
    const bool casts = s.shadowsOn && renderer->shadowCasting && BoxInFrustum(box, lightPlanes);
    if (!seen && !casts) continue;
    const GpuMesh& mesh = s.Upload(filter->GetSharedMesh());
    const float distance = glm::length(box.center - s.cameraPosition);
    const auto& slots = renderer->sharedMaterials;
    for (int subMesh = 0; subMesh < static_cast<int>(mesh.subMeshes.size()); ++subMesh) {
      Material* material = slots.empty() ? nullptr
                                         : slots[std::min<std::size_t>(static_cast<std::size_t>(subMesh), slots.size() - 1)].get();
      if (!material) material = &s.defaultMaterial;
      const DrawItem item{renderer, material, &mesh, subMesh, distance};
      const bool transparent = material->isTransparent();
      if (casts && !transparent) s.casters.push_back(item);
      if (seen) (transparent ? s.transparent : s.opaque).push_back(item);
    }
    statistics.drawnRenderers += seen ? 1 : 0;
  }
  // Fewer program and material switches: group opaque items by shader, then material.
  std::sort(s.opaque.begin(), s.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    const Shader* sa = a.material->shader().get();
    const Shader* sb = b.material->shader().get();
    return sa != sb ? sa < sb : a.material < b.material;
  });
  std::sort(s.transparent.begin(), s.transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

  // Shadow map (not bound for reading while it is drawn).
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (s.shadowsOn) {
    const glm::mat4 toTexture = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    s.shadowMatrix = toTexture * s.lightViewProjection;
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFramebuffer);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    s.DrawList(s.casters, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
  }
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
  // What is queued so far (the clears, the shadow map) is handed to the GL before the lit pass:
  // without, llvmpipe drew the play scene's first frames 50-100 ms later, its threads shading far
  // more than the frame holds (a flush before the framebuffer switch instead did not help).
  glFlush();

  s.DrawList(s.opaque, false);
  // Sky: at the far plane, after the opaque scene, so covered pixels fail the depth test early.
  if (s.Sky()) s.DrawSky(sky);

  if (!s.transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    s.DrawList(s.transparent, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  glBindVertexArray(0);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
  return statistics;
}

void GlRenderer::PrepareShader(const std::shared_ptr<Shader>& shader, glm::ivec2 size, bool opaque, bool transparent) {
  if (!shader) return;
  State& s = *state_;
  const bool built = s.programs.count(shader.get()) != 0;
  ShaderPrograms& entry = s.ProgramsFor(shader);
  if (built || entry.main.id == s.fallback.id) return;  // drawn before, or it did not compile
  s.WarmUp(entry, glm::max(size, glm::ivec2(1)), opaque, transparent);
}

void GlRenderer::PrepareFrameParts(glm::ivec2 size) {
  State& s = *state_;
  s.ShadowMap();
  if (!s.Sky()) return;
  // Drawn into a few pixels, with the state DrawFrame draws it in (what lies there is cleared
  // next); the GL makes its code for that state now.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  SetDrawingState();
  glViewport(0, 0, std::min(size.x, 4), std::min(size.y, 4));
  s.DrawSky(SkySettings{});
  glBindVertexArray(0);
  glUseProgram(0);
}

void GlRenderer::Flush() const { glFlush(); }

void GlRenderer::FrameShown() {
#ifndef __EMSCRIPTEN__
  State& s = *state_;
  if (s.shownFrame) glDeleteSync(s.shownFrame);
  s.shownFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
}

void GlRenderer::WaitForShownFrame() {
#ifndef __EMSCRIPTEN__
  State& s = *state_;
  if (!s.shownFrame) return;
  constexpr GLuint64 kLongestWaitNs = 1'000'000'000;  // a GL that never finishes must not hang the game
  glClientWaitSync(s.shownFrame, GL_SYNC_FLUSH_COMMANDS_BIT, kLongestWaitNs);
  glDeleteSync(s.shownFrame);
  s.shownFrame = nullptr;
#endif
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(glm::ivec2 size) const {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(size.x, 0)) * std::max(size.y, 0) * 4);
  if (pixels.empty()) return pixels;
  glFinish();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

}  // namespace engine
