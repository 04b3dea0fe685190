#pragma once
// Building GL programs from their two stages' texts, and the GL's compile or link log for error
// messages. The GL context must be current.

#include <string>

namespace engine {

// The compile or link log of `object` (a shader name, or a program name when `isProgram`),
// trailing NULs and line ends removed.
std::string GlInfoLog(unsigned object, bool isProgram);

// Compiles both stages and links them; 0 with `error` filled ("vertex stage: ...", "fragment
// stage: ..." or "link: ...") when that fails, and nothing left behind.
unsigned BuildGlProgram(const char* vertexText, const char* fragmentText, std::string& error);

}  // namespace engine
