/*
 * Compiles a vertex and a fragment stage and links them into one program, stopping at the first
 * failure. Each failure path deletes the GL objects made so far, so the caller is left owning the
 * returned program or nothing.
 */
#include "engine/render/gl_program.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

namespace engine {
namespace {

// 0 and `error` filled when the stage does not compile.
GLuint CompileStage(GLenum stage, const char* text, std::string& error) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled) return shader;
  // The log belongs to the shader, so it must be read before the shader is deleted.
  error = std::string(stage == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + GlInfoLog(shader, false);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

std::string GlInfoLog(unsigned object, bool isProgram) {
  GLint length = 0;
  if (isProgram)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
  if (isProgram)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
  return text;
}

// On success `error` keeps whatever it held before, so callers must test the returned name, not
// the text.
unsigned BuildGlProgram(const char* vertexText, const char* fragmentText, std::string& error) {
  const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexText, error);
  if (!vertex) return 0;
  const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentText, error);
  if (!fragment) {
    glDeleteShader(vertex);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here; the GL frees them once the program that
  // holds them is deleted, on failure below or later by the caller.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked) return program;
  error = "link: " + GlInfoLog(program, true);
  glDeleteProgram(program);
  return 0;
}

}  // namespace engine
