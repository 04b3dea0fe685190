#include "engine/core/json_nesting.h"

namespace engine {

std::optional<std::size_t> LineNestedTooDeep(std::string_view text, std::size_t limit) {
  std::size_t depth = 0, line = 1;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (c == '\n') ++line;
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > limit) return line;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return std::nullopt;
}

std::string JsonNestingProblem(std::string_view text, std::size_t limit) {
  const std::optional<std::size_t> line = LineNestedTooDeep(text, limit);
  if (!line) return {};
  return "nests lists and objects more than " + std::to_string(limit) + " levels deep (line " + std::to_string(*line) + ")";
}

}  // namespace engine
