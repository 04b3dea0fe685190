#pragma once
// Numbers in the layout operations' log lines: the shortest decimal that reads back to the same
// float ("0.9", "-0.05", "1"), as a float prints by default.

#include <charconv>
#include <string>

#include "engine/core/float_text.h"

namespace authoring {

inline std::string LogNumber(float value) {
  char text[32];
  const auto result = engine::FloatToChars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

inline const char* LogBool(bool value) { return value ? "True" : "False"; }

}  // namespace authoring
