#pragma once
// A 5 x 7 pixel font for the labels of charts drawn into an image: digits, capital letters (small
// letters are drawn as capitals) and a few signs. A character it does not have is drawn blank.

#include <array>
#include <cstdint>

namespace balance {

// The glyph of `c`: seven rows, top first, bit 4 the leftmost pixel.
const std::array<std::uint8_t, 7>& Glyph(char c);

}  // namespace balance
