#include "engine/core/float_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {

// libstdc++ and newer libc++ announce the floating-point overloads with this macro.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define SLICERUN_STD_FLOAT_CHARCONV 1
#endif

namespace float_text_detail {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWithWord(const char* first, const char* last, const char* word) {
  const std::size_t length = std::strlen(word);
  if (static_cast<std::size_t>(last - first) < length) return false;
  for (std::size_t i = 0; i < length; ++i)
    if ((first[i] | 0x20) != word[i]) return false;
  return true;
}

// Length of the longest prefix of [first, last) that from_chars (general format) reads as a
// number, or 0 when there is none.
std::size_t NumberLength(const char* first, const char* last) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  if (StartsWithWord(p, last, "infinity")) return static_cast<std::size_t>(p + 8 - first);
  if (StartsWithWord(p, last, "inf")) return static_cast<std::size_t>(p + 3 - first);
  if (StartsWithWord(p, last, "nan")) {
    p += 3;
    // "nan(chars)": letters, digits and underscores in parentheses belong to it.
    if (p < last && *p == '(') {
      const char* q = p + 1;
      while (q < last && (IsDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_')) ++q;
      if (q < last && *q == ')') p = q + 1;
    }
    return static_cast<std::size_t>(p - first);
  }
  const char* digitsStart = p;
  while (p < last && IsDigit(*p)) ++p;
  bool anyDigit = p > digitsStart;
  if (p < last && *p == '.') {
    const char* fraction = ++p;
    while (p < last && IsDigit(*p)) ++p;
    anyDigit = anyDigit || p > fraction;
  }
  if (!anyDigit) return 0;
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    const char* exponent = q;
    while (q < last && IsDigit(*q)) ++q;
    if (q > exponent) p = q;  // an "e" without digits is not part of the number
  }
  return static_cast<std::size_t>(p - first);
}

// Writes text into [first, last), or reports that it does not fit.
std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

}  // namespace

std::from_chars_result PortableFromChars(const char* first, const char* last, float& value) {
  const std::size_t length = NumberLength(first, last);
  if (length == 0) return {first, std::errc::invalid_argument};
  // strtof needs a terminated string; it reads the same grammar once the prefix is cut out.
  const std::string word(first, length);
  errno = 0;
  char* end = nullptr;
  const float parsed = std::strtof(word.c_str(), &end);
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0.0f)) return {first + length, std::errc::result_out_of_range};
  value = parsed;
  return {first + length, std::errc()};
}

std::to_chars_result PortableToChars(char* first, char* last, float value) {
  if (std::isnan(value)) return Put(first, last, std::signbit(value) ? "-nan" : "nan");
  if (std::isinf(value)) return Put(first, last, value < 0 ? "-inf" : "inf");
  if (value == 0.0f) return Put(first, last, std::signbit(value) ? "-0" : "0");

  // The fewest significant digits that read back to the same float (at most 9 for a float).
  char scientific[32];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(scientific, sizeof scientific, "%.*e", precision - 1, static_cast<double>(value));
    if (std::strtof(scientific, nullptr) == value) break;
  }
  // scientific is "[-]d[.ddd]e±XX": split it into sign, digits and exponent.
  const std::string text(scientific);
  const bool negative = text[0] == '-';
  const std::size_t e = text.find('e');
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i)
    if (text[i] != '.') digits += text[i];
  const int exponent = std::atoi(text.c_str() + e + 1);
  const int count = static_cast<int>(digits.size());

  std::string exponential = digits.substr(0, 1);
  if (count > 1) exponential.append(1, '.').append(digits, 1);
  char exponentText[16];  // room for any int exponent
  std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  exponential += exponentText;

  std::string fixed;
  if (exponent >= count - 1) {
    // A whole number: of the texts of this length that read back, the standard call writes the
    // one nearest the value, which is its exact integer value.
    char whole[64];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
    fixed = whole;
  }
  else if (exponent >= 0)
    fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." + digits.substr(static_cast<std::size_t>(exponent + 1));
  else
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;

  // The shorter of the two; fixed on a tie, as the standard call chooses.
  const std::string& shortest = exponential.size() < fixed.size() ? exponential : fixed;
  return Put(first, last, (negative ? "-" : "") + shortest);
}

}  // namespace float_text_detail

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
#ifdef SLICERUN_STD_FLOAT_CHARCONV
  return std::from_chars(first, last, value);
#else
  return float_text_detail::PortableFromChars(first, last, value);
#endif
}

std::to_chars_result FloatToChars(char* first, char* last, float value) {
#ifdef SLICERUN_STD_FLOAT_CHARCONV
  return std::to_chars(first, last, value);
#else
  return float_text_detail::PortableToChars(first, last, value);
#endif
}

}  // namespace engine
