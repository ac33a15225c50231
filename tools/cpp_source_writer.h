#pragma once

// Helpers shared by the build-time generators that turn files into C++ constant data.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace novra::tools {

// The bytes as the body of a brace-enclosed initialiser list, 24 values per line.
inline std::string byte_initialiser(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 5);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text += std::to_string(bytes[i]);
    text += ',';
    text += (i % 24 == 23) ? '\n' : ' ';
  }
  return text;
}

// A C++ string literal for any bytes. Octal escapes cannot run into a following digit the
// way hexadecimal ones can, since they end after three digits.
inline std::string string_literal(std::string_view bytes) {
  std::string text = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '?') {
      text += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      text += escape;
    }
  }
  return text + "\"";
}

}  // namespace novra::tools
