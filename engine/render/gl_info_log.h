#pragma once
// The GL's compile or link log of a shader or program, for error messages: trailing NULs and
// line ends removed. The GL context must be current.

#include <string>

namespace engine {

// `object` is a shader name, or a program name when `isProgram`.
std::string GlInfoLog(unsigned object, bool isProgram);

}  // namespace engine
