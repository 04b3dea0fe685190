// The portable float text conversions (used where the C++ library lacks the floating-point
// std::to_chars / std::from_chars) must give exactly what the standard calls give.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/float_text.h"

namespace enginetest {
namespace {

using engine::float_text_detail::PortableFromChars;
using engine::float_text_detail::PortableToChars;

// Gives the reference text. std::to_chars writes no terminating zero, so the string is built from
// the range up to result.ptr.
std::string StdText(float value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string PortableText(float value) {
  char text[64];
  const auto result = PortableToChars(text, text + sizeof text, value);
  EXPECT_EQ(result.ec, std::errc());
  return std::string(text, result.ptr);
}

TEST(FloatText, WritesTheShortestTextAsTheStandardCallDoes) {
  // Covers both signs of zero, values on either side of the switch between fixed and exponent
  // notation, the smallest subnormal, the largest finite value and the infinities.
  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.9f, -0.05f, 1.5f, 100.0f, 1e5f, 123456.0f, 1e7f,
                          1.5e10f, 1e-4f, 1.25e-5f, 3.14159265f, 16777216.0f, 0.3f, 2.0f / 3.0f,
                          std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (const float value : values) EXPECT_EQ(PortableText(value), StdText(value)) << "for " << StdText(value);
  // NaN is held against a fixed word instead of the standard call's output.
  EXPECT_EQ(PortableText(std::numeric_limits<float>::quiet_NaN()), "nan");
}

TEST(FloatText, WritesAndReadsArbitraryFloatsAsTheStandardCallsDo) {
  // The fixed seed repeats the same draws on each run, so a failure can be reproduced. Drawing raw
  // bits instead of a numeric range reaches all exponents, subnormals included.
  std::mt19937 random(7);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 20000; ++i) {
    const float value = std::bit_cast<float>(bits(random));
    // Infinities and NaN are left out; a NaN never compares equal to itself, so the read-back
    // check below could not hold for it.
    if (!std::isfinite(value)) continue;
    const std::string text = StdText(value);
    ASSERT_EQ(PortableText(value), text);
    float read = 0.0f;
    const auto result = PortableFromChars(text.data(), text.data() + text.size(), read);
    ASSERT_EQ(result.ec, std::errc()) << text;
    // The shortest text must still identify one float, so reading it back has to give the very
    // same value, with no tolerance.
    ASSERT_EQ(read, value) << text;
  }
}

TEST(FloatText, ReportsATooShortBuffer) {
  char text[3];
  // "0.125" needs five characters and the buffer has three.
  const auto result = PortableToChars(text, text + sizeof text, 0.125f);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
}

// Compares error code, stopping point and value. For "0.125x" reading stops at offset 5, before
// the x; for "1e" it stops at offset 1, as an exponent without digits is not part of the number;
// "+1" fails at offset 0.
TEST(FloatText, ReadsTheSamePrefixWithTheSameErrorsAsTheStandardCall) {
  const std::string_view inputs[] = {"1", "-2.5", "0.125x", "1e5", "1e", "1e+", "2E-3", ".5", "5.", "-.5e1", "",
                                     "-", ".", "+1", " 1", "0x10", "inf", "-Infinity", "nan", "1e60", "-1e60",
                                     "1e-60", "12abc", "e5", "00012", "1.5e+2.5"};
  for (const std::string_view input : inputs) {
    // Both start from the same odd value, so an output that one call leaves untouched on an error
    // and the other overwrites shows up as a difference.
    float expected = 42.0f, actual = 42.0f;
    const auto standard = std::from_chars(input.data(), input.data() + input.size(), expected);
    const auto portable = PortableFromChars(input.data(), input.data() + input.size(), actual);
    EXPECT_EQ(portable.ec, standard.ec) << "'" << input << "'";
    EXPECT_EQ(portable.ptr - input.data(), standard.ptr - input.data()) << "'" << input << "'";
    if (std::isnan(expected))
      EXPECT_TRUE(std::isnan(actual)) << "'" << input << "'";
    else
      EXPECT_EQ(actual, expected) << "'" << input << "'";
  }
}

}  // namespace
}  // namespace enginetest
