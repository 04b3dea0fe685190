/*
 * Turns alignment names into enum values, and those into fractions that place lines within a box.
 * Awake only reports an unknown name; the stored string stays as it is, and alignmentValue falls
 * back whenever it is read.
 */
#include "engine/ui/text.h"

#include <array>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {
constexpr std::array<std::pair<std::string_view, TextAlignment>, 9> kAlignments{{
    {"UpperLeft", TextAlignment::UpperLeft},
    {"UpperCenter", TextAlignment::UpperCenter},
    {"UpperRight", TextAlignment::UpperRight},
    {"MiddleLeft", TextAlignment::MiddleLeft},
    {"MiddleCenter", TextAlignment::MiddleCenter},
    {"MiddleRight", TextAlignment::MiddleRight},
    {"LowerLeft", TextAlignment::LowerLeft},
    {"LowerCenter", TextAlignment::LowerCenter},
    {"LowerRight", TextAlignment::LowerRight},
}};
}  // namespace

// The match is exact and case-sensitive, so "middleleft" gives nullopt, as does an empty name.
std::optional<TextAlignment> ParseTextAlignment(std::string_view name) {
  for (const auto& [candidate, value] : kAlignments)
    if (candidate == name) return value;
  return std::nullopt;
}

// Both fractions rely on the enum running row by row, three to a row, from UpperLeft = 0.
// MiddleRight is 5: 5 % 3 = 2 gives 1.0 across, and 5 / 3 = 1 gives 0.5 up.
float HorizontalFraction(TextAlignment alignment) { return static_cast<float>(static_cast<int>(alignment) % 3) * 0.5f; }
float VerticalFraction(TextAlignment alignment) { return 1.0f - static_cast<float>(static_cast<int>(alignment) / 3) * 0.5f; }

void Text::Awake() {
  if (!ParseTextAlignment(alignment))
    Log("Text '" + name() + "': unknown alignment \"" + alignment +
        "\" (use UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter or "
        "LowerRight); drawing it as MiddleCenter");
}

}  // namespace engine
