#pragma once
// A limit on how deeply a JSON text nests lists and objects, checked before the text is parsed:
// parsers, the objects built from a document and the code that walks them recurse once per level,
// and a file nested a hundred thousand deep would overflow the stack. The check itself is one
// linear scan that counts '[' and '{' outside strings, with no recursion, so it is safe on any
// input (malformed text included: the parser reports that afterwards).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Deeper than any file the game ships (its deepest nest 15 levels) and shallow enough for every
// recursive walk over a document.
inline constexpr std::size_t kJsonNestingLimit = 128;

// The line (from 1) where `text` first nests deeper than `limit`, or nullopt when it never does.
std::optional<std::size_t> LineNestedTooDeep(std::string_view text, std::size_t limit = kJsonNestingLimit);

// "" when `text` nests within `limit`, else the problem ("nests lists and objects more than 128
// levels deep (line 3)").
std::string JsonNestingProblem(std::string_view text, std::size_t limit = kJsonNestingLimit);

}  // namespace engine
