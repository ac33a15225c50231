#pragma once

// ASCII character classes and case mapping, free of the C locale: one home for the small
// rules that every parser here shares. Each takes a byte (char) or a code point (char32_t);
// a byte is read as unsigned, so no byte above 0x7F reads as a letter.
// https://infra.spec.whatwg.org/#ascii-code-point

#include <algorithm>
#include <concepts>
#include <string>
#include <string_view>

namespace novra::web {

template <typename C>
concept AsciiUnit = std::same_as<C, char> || std::same_as<C, char32_t>;

constexpr char32_t code_point_of(AsciiUnit auto c) {
  if constexpr (std::same_as<decltype(c), char>) {
    return static_cast<unsigned char>(c);
  } else {
    return c;
  }
}

constexpr bool is_ascii(AsciiUnit auto c) {
  return code_point_of(c) < 0x80;
}
constexpr bool is_ascii_digit(AsciiUnit auto c) {
  const char32_t u = code_point_of(c);
  return u >= '0' && u <= '9';
}
constexpr bool is_ascii_upper_alpha(AsciiUnit auto c) {
  const char32_t u = code_point_of(c);
  return u >= 'A' && u <= 'Z';
}
constexpr bool is_ascii_lower_alpha(AsciiUnit auto c) {
  const char32_t u = code_point_of(c);
  return u >= 'a' && u <= 'z';
}
constexpr bool is_ascii_alpha(AsciiUnit auto c) {
  return is_ascii_upper_alpha(c) || is_ascii_lower_alpha(c);
}
constexpr bool is_ascii_alphanumeric(AsciiUnit auto c) {
  return is_ascii_alpha(c) || is_ascii_digit(c);
}
constexpr bool is_ascii_tab_or_newline(AsciiUnit auto c) {
  return c == '\t' || c == '\n' || c == '\r';
}

// The value of an ASCII hex digit, or -1 for anything else.
constexpr int ascii_hex_digit_value(AsciiUnit auto c) {
  const char32_t u = code_point_of(c);
  if (is_ascii_digit(u)) return static_cast<int>(u - '0');
  if (u >= 'a' && u <= 'f') return static_cast<int>(u - 'a' + 10);
  if (u >= 'A' && u <= 'F') return static_cast<int>(u - 'A' + 10);
  return -1;
}
constexpr bool is_ascii_hex_digit(AsciiUnit auto c) {
  return ascii_hex_digit_value(c) >= 0;
}

template <AsciiUnit C>
constexpr C to_ascii_lower(C c) {
  return is_ascii_upper_alpha(c) ? static_cast<C>(c - 'A' + 'a') : c;
}

constexpr bool is_ascii_text(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return is_ascii(c); });
}

inline std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](char c) { return to_ascii_lower(c); });
  return out;
}

// https://infra.spec.whatwg.org/#ascii-case-insensitive
constexpr bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return to_ascii_lower(x) == to_ascii_lower(y); });
}

}  // namespace novra::web
