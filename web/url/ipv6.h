#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "web/error.h"

namespace novra::web {

using Ipv6Address = std::array<std::uint16_t, 8>;

// The URL Standard's IPv6 parser (the text between the brackets), with "::" compression and
// an embedded dotted IPv4 tail.
std::expected<Ipv6Address, Error> parse_ipv6(std::string_view input);

// Lower-case hex pieces with the first longest run of two or more zero pieces written "::";
// no brackets.
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace novra::web
