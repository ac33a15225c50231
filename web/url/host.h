#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "web/error.h"

namespace novra::web {

bool is_forbidden_host_code_point(unsigned char c);
bool is_forbidden_domain_code_point(unsigned char c);

// The URL Standard's host parser; returns the serialised host: a domain, "[IPv6]", dotted IPv4,
// an opaque host (when is_opaque, for non-special URLs) or the empty host.
std::expected<std::string, Error> parse_host(std::string_view input, bool is_opaque);

}  // namespace novra::web
