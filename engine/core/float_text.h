#pragma once
// Floats to and from text the way std::to_chars and std::from_chars do (shortest text that reads
// back to the same float; whole-word parsing with no leading space or plus, in the "C" locale),
// also with a C++ library that lacks the floating-point overloads (the web build's libc++ 13).
// Results and errors are those of the standard calls: ptr past the last character used, ec
// std::errc::invalid_argument for no number, std::errc::result_out_of_range (value unchanged)
// for a number beyond float, std::errc::value_too_large when the buffer is too short.

#include <charconv>

namespace engine {

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);
std::to_chars_result FloatToChars(char* first, char* last, float value);

namespace float_text_detail {
// The implementations on top of the C library, used where the standard overloads are missing;
// compiled everywhere so they are tested against the standard ones.
std::from_chars_result PortableFromChars(const char* first, const char* last, float& value);
std::to_chars_result PortableToChars(char* first, char* last, float value);
}  // namespace float_text_detail

}  // namespace engine
