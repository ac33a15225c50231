/*
 * Maps a scheme name to a small enum and to its default port. One constexpr table drives all the
 * lookups, and the overloads that take text go through scheme_kind first.
 */
#pragma once

// The special schemes, classified once when a URL's scheme is set, so the parser compares a
// kind rather than text.
// https://url.spec.whatwg.org/#special-scheme

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace novra::web {

// not_special has no row in the table; it is the result when no name matches.
enum class SchemeKind : std::uint8_t { not_special, ftp, file, http, https, ws, wss };

struct SpecialScheme {
  std::string_view name;
  SchemeKind kind;
  std::optional<std::uint16_t> default_port;
};

inline constexpr std::array<SpecialScheme, 6> kSpecialSchemes{{
    {"ftp", SchemeKind::ftp, 21},
    {"file", SchemeKind::file, std::nullopt},
    {"http", SchemeKind::http, 80},
    {"https", SchemeKind::https, 443},
    {"ws", SchemeKind::ws, 80},
    {"wss", SchemeKind::wss, 443},
}};

// The comparison is exact, so the name must be in lower case and without its ':'. "HTTP" comes out
// as not_special.
constexpr SchemeKind scheme_kind(std::string_view scheme) {
  for (const SpecialScheme& special : kSpecialSchemes) {
    if (special.name == scheme) return special.kind;
  }
  return SchemeKind::not_special;
}

// An empty result has two causes: file, whose row has no port, and not_special, which has no row.
constexpr std::optional<std::uint16_t> default_port(SchemeKind kind) {
  for (const SpecialScheme& special : kSpecialSchemes) {
    if (special.kind == kind) return special.default_port;
  }
  return std::nullopt;
}

constexpr bool is_special_scheme(std::string_view scheme) {
  return scheme_kind(scheme) != SchemeKind::not_special;
}

constexpr std::optional<std::uint16_t> default_port(std::string_view scheme) {
  return default_port(scheme_kind(scheme));
}

}  // namespace novra::web
