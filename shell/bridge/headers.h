#pragma once

// Reading header values of a bridge call.

#include <cstdint>
#include <optional>
#include <string_view>

namespace novra::shell {

// A header value the shell reads as text: tab and the bytes 32 to 126 only.
bool is_visible_header_text(std::string_view value);

// A decimal unsigned 32-bit number, digits only.
std::optional<std::uint32_t> parse_callback_number(std::string_view text);

}  // namespace novra::shell
