#pragma once

// The URL Pattern standard's constructor string parser: splits a whole-URL pattern such as
// "https://*.example.com/:path*" into its component patterns.

#include <expected>
#include <string_view>

#include "web/error.h"
#include "web/url_pattern/url_pattern.h"

namespace novra::web::url_pattern_detail {

std::expected<UrlPatternInit, Error> parse_constructor_string(std::string_view input);

}  // namespace novra::web::url_pattern_detail
