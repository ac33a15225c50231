/*
 * Checks that a header value is plain printable text and reads strict decimal numbers.
 */
#include "shell/bridge/headers.h"

#include <charconv>

namespace novra::shell {

bool is_visible_header_text(std::string_view value) {
  for (unsigned char c : value) {
    if (c != '\t' && (c < 32 || c > 126)) return false;
  }
  return true;
}

std::optional<std::uint32_t> parse_callback_number(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::uint32_t number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be used and must fit: "42x" stops early and "4294967296" is out of range,
  // so both give nothing.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace novra::shell
