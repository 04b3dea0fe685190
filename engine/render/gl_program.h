#pragma once
// Building GL programs from their two stages' texts, and the GL's compile or link log for error
// messages. The GL context must be current.

#include <string>

namespace engine {

// The first line of every shader stage: the shaders are written in the common ground of GLSL 3.30
// and GLSL ES 3.00 (WebGL 2), and only this line differs.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslVersionLine = "#version 300 es\n";
#else
inline constexpr const char* kGlslVersionLine = "#version 330 core\n";
#endif

// The compile or link log of `object` (a shader name, or a program name when `isProgram`),
// trailing NULs and line ends removed.
std::string GlInfoLog(unsigned object, bool isProgram);

// Compiles both stages and links them; 0 with `error` filled ("vertex stage: ...", "fragment
// stage: ..." or "link: ...") when that fails, and nothing left behind.
unsigned BuildGlProgram(const char* vertexText, const char* fragmentText, std::string& error);

}  // namespace engine
