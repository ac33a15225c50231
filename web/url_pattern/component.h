#pragma once

// One compiled component of a URL pattern: its normalised pattern string, its regular
// expression and the names of its groups.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "web/error.h"
#include "web/url_pattern/parts.h"
#include "web/url_pattern/regex.h"
#include "web/url_pattern/text.h"

namespace novra::web::url_pattern_detail {

struct CompiledComponent {
  std::string pattern_string;
  PatternRegex regexp;
  std::vector<std::string> group_names;
  std::vector<std::size_t> group_captures;  // capture number of each named group
  bool has_regexp_groups = false;
};

// The standard's "compile a component"; input is UTF-8 pattern text.
std::expected<CompiledComponent, Error> compile_component(std::string_view input,
                                                          const EncodingCallback& encode,
                                                          const PatternOptions& options);

// Whether the component matches any of the special schemes (decides how pathnames parse).
bool matches_special_scheme(const CompiledComponent& protocol);

// Wraps a UTF-8 canonicaliser as an encoding callback over code points.
template <typename Canonicalize>
EncodingCallback encoding_callback(Canonicalize canonicalize) {
  return [canonicalize](std::u32string_view value) -> std::expected<std::u32string, Error> {
    auto result = canonicalize(to_utf8(value));
    if (!result) return std::unexpected(result.error());
    return to_code_points(*result);
  };
}

}  // namespace novra::web::url_pattern_detail
