#include "engine/ui/ui_gl_renderer.h"

#include <algorithm>
#include <cstdint>
#include <string>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES  // Mesa's libGL exports the core functions: no loader
#endif
#include <GL/glcorearb.h>
#endif
#include <imgui.h>

#include "engine/core/log.h"
#include "engine/render/gl_program.h"

namespace engine {
namespace {

// Positions are ImGui's display coordinates (top-left origin); u_Transform maps them to clip
// space: xy scale, then zw offset. High precision in the fragment stage too: the atlas is 2048
// texels tall, more than medium precision can address.
constexpr const char* kVertexSource = R"(
precision highp float;
uniform vec4 u_Transform;
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_TexCoord;
layout(location = 2) in vec4 a_Color;
out vec2 v_TexCoord;
out vec4 v_Color;
void main() {
  v_TexCoord = a_TexCoord;
  v_Color = a_Color;
  gl_Position = vec4(a_Position * u_Transform.xy + u_Transform.zw, 0.0, 1.0);
}
)";

// The atlas holds coverage only: every glyph and shape pixel is white, so the texel's one
// channel is the alpha the vertex colour is multiplied with.
constexpr const char* kFragmentSource = R"(
precision highp float;
uniform sampler2D u_Atlas;
in vec2 v_TexCoord;
in vec4 v_Color;
out vec4 fragColor;
void main() {
  fragColor = vec4(v_Color.rgb, v_Color.a * texture(u_Atlas, v_TexCoord).r);
}
)";

GLuint LinkProgram(std::string& error) {
  const std::string vertexText = std::string(kGlslVersionLine) + kVertexSource;
  const std::string fragmentText = std::string(kGlslVersionLine) + kFragmentSource;
  return BuildGlProgram(vertexText.c_str(), fragmentText.c_str(), error);
}

// Room for `bytes` and half as much again, so that a UI that grows a little does not reallocate
// every frame.
std::size_t GrownCapacity(std::size_t bytes) { return std::max<std::size_t>(bytes + bytes / 2, 64 * 1024); }

constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

}  // namespace

UiGlRenderer::UiGlRenderer() {
  std::string error;
  program_ = LinkProgram(error);
  if (!program_) {
    Log("The UI's shader does not compile (" + error + "); the UI is not drawn");
    return;
  }
  transformLocation_ = glGetUniformLocation(program_, "u_Transform");
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "u_Atlas"), 0);
  glUseProgram(0);

  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);  // part of the vertex array's state
  for (GLuint attribute = 0; attribute < 3; ++attribute) glEnableVertexAttribArray(attribute);
  glBindVertexArray(0);
}

UiGlRenderer::~UiGlRenderer() { DropGlObjects(); }

void UiGlRenderer::DropGlObjects() {
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
  if (program_) glDeleteProgram(program_);
  fontTexture_ = vertexArray_ = vertexBuffer_ = indexBuffer_ = program_ = 0;
}

void UiGlRenderer::UploadFontAtlas(ImFontAtlas& atlas) {
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  if (!fontTexture_) glGenTextures(1, &fontTexture_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture_)));
}

void UiGlRenderer::SetVertexBase(std::size_t firstVertex) {
  if (firstVertex == vertexBase_) return;
  vertexBase_ = firstVertex;
  const std::size_t base = firstVertex * sizeof(ImDrawVert);
  const auto at = [base](std::size_t field) { return reinterpret_cast<const void*>(base + field); };
  constexpr GLsizei stride = sizeof(ImDrawVert);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(ImDrawVert, uv)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(ImDrawVert, col)));
}

void UiGlRenderer::ApplyDrawingState(const ImDrawData& data) {
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, static_cast<GLsizei>(data.DisplaySize.x * data.FramebufferScale.x),
             static_cast<GLsizei>(data.DisplaySize.y * data.FramebufferScale.y));
  glUseProgram(program_);
  // Display rectangle to clip space, y down to y up.
  const ImVec2 origin = data.DisplayPos, size = data.DisplaySize;
  glUniform4f(transformLocation_, 2.0f / size.x, -2.0f / size.y, -1.0f - 2.0f * origin.x / size.x, 1.0f + 2.0f * origin.y / size.y);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  vertexBase_ = static_cast<std::size_t>(-1);  // the attributes are pointed again at the next draw
}

void UiGlRenderer::Draw(const ImDrawData& data) {
  if (!program_ || data.CmdListsCount <= 0 || data.TotalVtxCount <= 0) return;
  const ImVec2 origin = data.DisplayPos, scale = data.FramebufferScale;
  const float framebufferWidth = data.DisplaySize.x * scale.x, framebufferHeight = data.DisplaySize.y * scale.y;
  if (framebufferWidth <= 0.0f || framebufferHeight <= 0.0f) return;

  // Every list's vertices and indices in one pair of buffers, in fresh storage each frame: the
  // last frame's may still be being drawn from.
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const std::size_t vertexBytes = static_cast<std::size_t>(data.TotalVtxCount) * sizeof(ImDrawVert);
  const std::size_t indexBytes = static_cast<std::size_t>(data.TotalIdxCount) * sizeof(ImDrawIdx);
  if (vertexBytes > vertexCapacity_) vertexCapacity_ = GrownCapacity(vertexBytes);
  if (indexBytes > indexCapacity_) indexCapacity_ = GrownCapacity(indexBytes);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity_), nullptr, GL_STREAM_DRAW);
  std::size_t vertexOffset = 0, indexOffset = 0;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    const std::size_t listVertexBytes = static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert);
    const std::size_t listIndexBytes = static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx);
    if (listVertexBytes)
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertexOffset), static_cast<GLsizeiptr>(listVertexBytes),
                      list.VtxBuffer.Data);
    if (listIndexBytes)
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(indexOffset), static_cast<GLsizeiptr>(listIndexBytes),
                      list.IdxBuffer.Data);
    vertexOffset += listVertexBytes;
    indexOffset += listIndexBytes;
  }

  ApplyDrawingState(data);
  const ImTextureID font = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture_));
  std::size_t firstVertex = 0, firstIndex = 0;  // of the list, in the shared buffers
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    for (const ImDrawCmd& command : list.CmdBuffer) {
      if (command.UserCallback) {
        // ImGui's marker for "set the state again", or a callback that draws in its own way.
        if (command.UserCallback != ImDrawCallback_ResetRenderState) command.UserCallback(&list, &command);
        ApplyDrawingState(data);
        continue;
      }
      if (command.TextureId != font) {
        if (!toldOfOtherTexture_) Log("The UI drew with a texture other than its font atlas; those shapes are left out");
        toldOfOtherTexture_ = true;
        continue;
      }
      // The clip rectangle in framebuffer pixels; GL's scissor box counts rows from the bottom.
      const float left = (command.ClipRect.x - origin.x) * scale.x, top = (command.ClipRect.y - origin.y) * scale.y;
      const float right = (command.ClipRect.z - origin.x) * scale.x, bottom = (command.ClipRect.w - origin.y) * scale.y;
      if (right <= left || bottom <= top || command.ElemCount == 0) continue;
      glScissor(static_cast<GLint>(left), static_cast<GLint>(framebufferHeight - bottom), static_cast<GLsizei>(right - left),
                static_cast<GLsizei>(bottom - top));
      SetVertexBase(firstVertex + command.VtxOffset);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount), kIndexType,
                     reinterpret_cast<const void*>((firstIndex + command.IdxOffset) * sizeof(ImDrawIdx)));
    }
    firstVertex += static_cast<std::size_t>(list.VtxBuffer.Size);
    firstIndex += static_cast<std::size_t>(list.IdxBuffer.Size);
  }

  // Back to the state the frame's 3D drawing left.
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace engine
