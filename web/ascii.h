#pragma once

// ASCII character classes and case mapping, free of the C locale: one home for the small
// rules that every parser here shares.
// https://infra.spec.whatwg.org/#ascii-code-point

#include <algorithm>
#include <string>
#include <string_view>

namespace novra::web {

constexpr bool is_ascii(char32_t c) {
  return c < 0x80;
}
constexpr bool is_ascii_digit(char32_t c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_ascii_upper_alpha(char32_t c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool is_ascii_lower_alpha(char32_t c) {
  return c >= 'a' && c <= 'z';
}
constexpr bool is_ascii_alpha(char32_t c) {
  return is_ascii_upper_alpha(c) || is_ascii_lower_alpha(c);
}
constexpr bool is_ascii_alphanumeric(char32_t c) {
  return is_ascii_alpha(c) || is_ascii_digit(c);
}
constexpr bool is_ascii_hex_digit(char32_t c) {
  return is_ascii_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
constexpr bool is_ascii_tab_or_newline(char32_t c) {
  return c == '\t' || c == '\n' || c == '\r';
}

// The char overloads take the byte as unsigned, so no byte above 0x7F reads as a letter.
constexpr bool is_ascii(char c) {
  return static_cast<unsigned char>(c) < 0x80;
}
constexpr bool is_ascii_digit(char c) {
  return is_ascii_digit(static_cast<char32_t>(static_cast<unsigned char>(c)));
}
constexpr bool is_ascii_alpha(char c) {
  return is_ascii_alpha(static_cast<char32_t>(static_cast<unsigned char>(c)));
}
constexpr bool is_ascii_alphanumeric(char c) {
  return is_ascii_alphanumeric(static_cast<char32_t>(static_cast<unsigned char>(c)));
}
constexpr bool is_ascii_hex_digit(char c) {
  return is_ascii_hex_digit(static_cast<char32_t>(static_cast<unsigned char>(c)));
}

constexpr char to_ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char32_t to_ascii_lower(char32_t c) {
  return is_ascii_upper_alpha(c) ? c - 'A' + 'a' : c;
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
