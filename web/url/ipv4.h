#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "web/error.h"

namespace novra::web {

// The URL Standard's "ends in a number" check: such a host is parsed as IPv4 or fails.
bool ends_in_a_number(std::string_view host);

// The URL Standard's IPv4 parser (decimal, octal and hex parts; one to four of them).
std::expected<std::uint32_t, Error> parse_ipv4(std::string_view input);

// Dotted-decimal form.
std::string serialize_ipv4(std::uint32_t address);

}  // namespace novra::web
