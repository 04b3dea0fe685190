#include "engine/core/json_nesting.h"

#include <algorithm>
#include <cstring>

namespace engine {

std::optional<std::size_t> LineNestedTooDeep(std::string_view text, std::size_t limit) {
  std::size_t depth = 0, line = 1;
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end) {
    switch (*at++) {
      case '\n': ++line; break;
      case '"':
        // A string is skipped to its closing quote by memchr: a model's base64 buffers are
        // megabytes long, and nothing inside a string nests.
        for (;;) {
          const auto* quote = static_cast<const char*>(std::memchr(at, '"', static_cast<std::size_t>(end - at)));
          const char* stop = quote ? quote : end;
          const auto* backslash = static_cast<const char*>(std::memchr(at, '\\', static_cast<std::size_t>(stop - at)));
          if (!backslash) {
            line += static_cast<std::size_t>(std::count(at, stop, '\n'));
            at = quote ? quote + 1 : end;
            break;
          }
          line += static_cast<std::size_t>(std::count(at, backslash, '\n'));
          if (backslash + 1 < end && backslash[1] == '\n') ++line;  // an escaped line break still ends a line
          at = backslash + 2 < end ? backslash + 2 : end;
        }
        break;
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
