#pragma once

// The URL Pattern standard's canonicalisation of component text, done with the URL parser,
// and the processing of a URLPatternInit dictionary.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "web/error.h"
#include "web/url_pattern/url_pattern.h"

namespace novra::web::url_pattern_detail {

std::expected<std::string, Error> canonicalize_protocol(std::string_view value);
std::expected<std::string, Error> canonicalize_username(std::string_view value);
std::expected<std::string, Error> canonicalize_password(std::string_view value);
// Hosts of special schemes (or of no scheme yet) are domains; others opaque hosts.
std::expected<std::string, Error> canonicalize_hostname(
    std::string_view value, std::optional<std::string_view> protocol = std::nullopt);
std::expected<std::string, Error> canonicalize_ipv6_hostname(std::string_view value);
std::expected<std::string, Error> canonicalize_port(std::string_view port,
                                                    std::optional<std::string_view> protocol = std::nullopt);
std::expected<std::string, Error> canonicalize_pathname(std::string_view value);
std::expected<std::string, Error> canonicalize_opaque_pathname(std::string_view value);
std::expected<std::string, Error> canonicalize_search(std::string_view value);
std::expected<std::string, Error> canonicalize_hash(std::string_view value);

enum class InitType { pattern, url };

// "process a URLPatternInit": for patterns, values stay pattern text; for URLs they are
// canonicalised. Members the dictionary lacks are taken from its base URL where the standard says so;
// with defaults given (URL type) every member starts from them.
std::expected<UrlPatternInit, Error> process_init(const UrlPatternInit& init, InitType type);

}  // namespace novra::web::url_pattern_detail
